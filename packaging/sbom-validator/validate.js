#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Validates bills of materials in CycloneDX 1.5 JSON (keldan-VERSION.cdx.json)
// against the format's JSON schema, with the strict validator of CycloneDX's
// own JavaScript library, which carries the schemas and needs no network.
// scripts/install-deps installs the library (npm ci in this folder).
'use strict'

const fs = require('fs')
const path = require('path')

const NAME = 'packaging/sbom-validator/validate.js'
const USAGE = `Usage: ${NAME} [--help] FILE.cdx.json...

Validates each FILE against the CycloneDX 1.5 JSON schema (strict: no
property the schema does not name). Prints one line per valid file, and for
an invalid one every place where it breaks the schema. Exits 0 when all are
valid, 1 when one is not, 2 for a wrong command line.
`

function fail (text, code) {
  process.stderr.write(`${NAME}: ${text}\n`)
  process.exit(code)
}

async function main (args) {
  const files = []
  for (const arg of args) {
    if (arg === '-h' || arg === '--help') {
      process.stdout.write(USAGE)
      return 0
    }
    if (arg.startsWith('-')) fail(`unknown option "${arg}" (see ${NAME} --help)`, 2)
    files.push(arg)
  }
  if (files.length === 0) fail(`give the files to validate (see ${NAME} --help)`, 2)
  let CDX
  try {
    CDX = require('@cyclonedx/cyclonedx-library')
  } catch (error) {
    fail(`CycloneDX's library is missing in ${path.join(__dirname, 'node_modules')}; run ` +
      'scripts/install-deps and try again', 1)
  }
  const validator = new CDX.Validation.JsonStrictValidator(CDX.Spec.Version.v1dot5)
  let invalid = 0
  for (const file of files) {
    let text
    try {
      text = fs.readFileSync(file, 'utf8')
    } catch (error) {
      fail(`cannot read ${file}`, 1)
    }
    let declared
    try {
      declared = JSON.parse(text).specVersion
    } catch (error) {
      process.stderr.write(`${file}: not JSON\n`)
      invalid++
      continue
    }
    if (declared !== '1.5') {
      process.stderr.write(`${file}: declares CycloneDX ${declared}, not 1.5\n`)
      invalid++
      continue
    }
    const errors = await validator.validate(text)
    if (errors === null) {
      process.stdout.write(`${file}: valid CycloneDX 1.5 (JSON schema, strict)\n`)
    } else {
      process.stderr.write(`${file}: breaks the CycloneDX 1.5 JSON schema:\n`)
      for (const error of [].concat(errors)) {
        process.stderr.write(`  ${error.instancePath || '/'}: ${error.message}` +
          (error.params ? ` ${JSON.stringify(error.params)}` : '') + '\n')
      }
      invalid++
    }
  }
  return invalid === 0 ? 0 : 1
}

main(process.argv.slice(2)).then((code) => process.exit(code),
  (error) => fail(`validation stopped: ${error && error.message}`, 1))
