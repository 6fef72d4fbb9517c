# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""The channels the end-to-end tests speak on, and the fixed parts of the
bridge's replies: the one place the tests, the codec (bridge_codec.py) and the
load model (load_scenario.py) take them from."""

# The core bridge's six channels.
CORE = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
APP = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi."
INITIALIZE_APP = CORE + "initializeApp"
INITIALIZE_CORE = CORE + "initializeCore"
OPTIONS_FROM_RESOURCE = CORE + "optionsFromResource"
DATA_COLLECTION = APP + "setAutomaticDataCollectionEnabled"
RESOURCE_MANAGEMENT = APP + "setAutomaticResourceManagementEnabled"
DELETE = APP + "delete"
BRIDGE_CHANNELS = [INITIALIZE_APP, INITIALIZE_CORE, OPTIONS_FROM_RESOURCE, DATA_COLLECTION,
                   RESOURCE_MANAGEMENT, DELETE]

# The probe channel of the engine's test build: UTF-8 text commands, UTF-8
# text answers (see the table in platform/flutter_windows/testing/probe_service.cc).
PROBE_CHANNEL = "keldan/probe"
# Each library plugin answers on this prefix and its registrar's name.
PLUGIN_CHANNEL_PREFIX = "keldan.plugins/"

# The name of the default app, which listings show last.
DEFAULT_APP = "__FIRAPP_DEFAULT"

# Replies with fixed bytes: a success envelope holding null, one holding an
# empty list (initializeCore while no app exists), and the empty reply to a
# message that cannot be decoded or goes to a channel nobody serves.
SUCCESS_WITHOUT_RESULT = bytes.fromhex("0c0100")
SUCCESS_NO_APPS = bytes.fromhex("0c010c00")
EMPTY = b""

# Error envelope codes.
MISSING_OPTIONS = "missing-options"
NO_OPTIONS_RESOURCE = "no-options-resource"

# Messages of the error envelopes of failed argument checks.
BAD_VARIANT = "bad variant access"
BAD_SUBSCRIPT = "invalid vector subscript"
BAD_ANY_CAST = "Bad any_cast"
NULL_NAME = "app_name_arg unexpectedly null."
NULL_ENABLED = "enabled_arg unexpectedly null."
NULL_REQUEST = "initialize_app_request_arg unexpectedly null."
