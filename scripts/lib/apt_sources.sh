# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Sourced by scripts/install-deps: the source-package entries (deb-src) that
# `apt-get source` needs, derived from the machine's own binary entries, so
# that no archive address is written by us.

# keldan_deb_src_entries APT_DIR [SKIP_FILE]: prints, in the deb822 form of
# sources.list.d/*.sources, one "Types: deb-src" stanza for every binary
# ("deb") entry of APT_DIR (normally /etc/apt) that has no source entry with
# the same address, suites and components yet: from the one-line
# APT_DIR/sources.list and APT_DIR/sources.list.d/*.list files and from the
# deb822 APT_DIR/sources.list.d/*.sources files alike. Disabled entries
# ("Enabled: no", commented lines) are left out; the options an entry names
# for its signature or trust (signed-by, trusted) are kept. SKIP_FILE, when
# given, is a file of ours that is left out of the reading (the entries
# written by an earlier run). Prints nothing when every entry has its source
# entry already.
keldan_deb_src_entries() {
  local apt_dir=$1 skip=${2:-}
  local -a files=()
  local file
  [ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
  for file in "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    [ -n "$skip" ] && [ "$file" = "$skip" ] && continue
    files+=("$file")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk '
    # One entry: kind ("deb" or "deb-src"), address, suites, components and
    # the kept options, each suite on an entry of its own.
    function add(kind, uri, suites, components, signed_by, trusted,    n, i, list) {
      sub(/\/+$/, "", uri)
      n = split(suites, list, /[ \t]+/)
      for (i = 1; i <= n; i++) {
        if (list[i] == "") continue
        key = uri SUBSEP list[i] SUBSEP components
        if (kind == "deb-src") {
          have_source[key] = 1
        } else if (!(key in wanted)) {
          wanted[key] = 1
          order[++count] = key
          signed[key] = signed_by
          trust[key] = trusted
        }
      }
    }

    # deb822 stanzas end at a blank line or at the end of their file.
    function end_stanza(    n, i, types) {
      if (in_stanza && enabled != "no") {
        n = split(stanza_types, types, /[ \t]+/)
        for (i = 1; i <= n; i++) {
          if (types[i] == "deb" || types[i] == "deb-src") {
            n_uris = split(stanza_uris, uris, /[ \t]+/)
            for (u = 1; u <= n_uris; u++) {
              if (uris[u] != "") {
                add(types[i], uris[u], stanza_suites, stanza_components, stanza_signed,
                    stanza_trusted)
              }
            }
          }
        }
      }
      in_stanza = 0
      name = ""
      stanza_types = stanza_uris = stanza_suites = stanza_components = ""
      stanza_signed = stanza_trusted = enabled = ""
    }

    FNR == 1 { end_stanza(); deb822 = FILENAME ~ /\.sources$/ }

    deb822 {
      if ($0 ~ /^[ \t]*$/) { end_stanza(); next }
      if ($0 ~ /^#/) next
      in_stanza = 1
      # A field: "Name: value"; a line starting with a blank continues the
      # one before (Signed-By may hold a whole key block that way, which the
      # derived entry keeps line for line).
      if ($0 ~ /^[ \t]/) {
        if (name == "signed-by") stanza_signed = stanza_signed "\n" $0
        next
      }
      name = tolower($0); sub(/:.*/, "", name)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
      if (name == "types") stanza_types = value
      else if (name == "uris") stanza_uris = value
      else if (name == "suites") stanza_suites = value
      else if (name == "components") stanza_components = value
      else if (name == "signed-by") stanza_signed = value
      else if (name == "trusted") stanza_trusted = value
      else if (name == "enabled") enabled = tolower(value)
      next
    }

    # One-line form: "deb [option=value ...] address suite [component...]".
    {
      line = $0
      sub(/#.*/, "", line)
      if (line ~ /^[ \t]*$/) next
      n = split(line, word, /[ \t]+/)
      i = 1
      if (word[i] == "") i++
      kind = word[i++]
      if (kind != "deb" && kind != "deb-src") next
      signed_by = trusted = ""
      if (word[i] ~ /^\[/) {
        options = ""
        while (i <= n) {
          options = options " " word[i]
          if (word[i++] ~ /\]$/) break
        }
        gsub(/[\[\]]/, "", options)
        m = split(options, option, /[ \t]+/)
        for (j = 1; j <= m; j++) {
          if (option[j] ~ /^signed-by=/) { signed_by = option[j]; sub(/^signed-by=/, "", signed_by) }
          if (option[j] ~ /^trusted=/) { trusted = option[j]; sub(/^trusted=/, "", trusted) }
        }
      }
      uri = word[i++]
      suite = word[i++]
      components = ""
      for (; i <= n; i++) if (word[i] != "") components = components (components == "" ? "" : " ") word[i]
      add(kind, uri, suite, components, signed_by, trusted)
    }

    END {
      end_stanza()
      printed = 0
      for (k = 1; k <= count; k++) {
        key = order[k]
        if (key in have_source) continue
        split(key, part, SUBSEP)
        if (printed++) print ""
        print "Types: deb-src"
        print "URIs: " part[1]
        print "Suites: " part[2]
        if (part[3] != "") print "Components: " part[3]
        # A key block starts on the line after the name of the field.
        if (signed[key] ~ /^\n/) print "Signed-By:" signed[key]
        else if (signed[key] != "") print "Signed-By: " signed[key]
        if (trust[key] != "") print "Trusted: " trust[key]
      }
    }' "${files[@]}"
}
