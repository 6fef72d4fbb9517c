// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The schema of the subset of the options file that the app module reads. The
// program parses this text at run time, before every parse of an options file;
// the build also extracts it (everything between the raw-string delimiters) to
// generate the verifier and accessors, so there is only this one copy.
#include "firebase_app/options_file.h"

namespace firebase {

const char kOptionsFileSchema[] = R"fbs(
namespace firebase.fbs;

table GoogleServices {
  project_info:ProjectInfo;
  client:[Client];
  configuration_version:string;
}

table ProjectInfo {
  project_number:string;
  firebase_url:string;
  project_id:string;
  storage_bucket:string;
}

table Client {
  client_info:ClientInfo;
  oauth_client:[OAuthClient];
  api_key:[ApiKey];
  services:Services;
}

table ClientInfo {
  mobilesdk_app_id:string;
  android_client_info:AndroidClientInfo;
}

table AndroidClientInfo {
  package_name:string;
}

table OAuthClient {
  client_id:string;
  client_type:int;
  android_info:AndroidInfo;
}

table AndroidInfo {
  package_name:string;
  certificate_hash:string;
}

table ApiKey {
  current_key:string;
}

table Services {
  analytics_service:AnalyticsService;
  appinvite_service:AppInviteService;
  ads_service:AdsService;
}

table AnalyticsService {
  status:int;
  analytics_property:AnalyticsProperty;
}

table AnalyticsProperty {
  tracking_id:string;
}

table AppInviteService {
  status:int;
}

table AdsService {
  status:int;
  test_banner_ad_unit_id:string;
  test_interstitial_ad_unit_id:string;
  analytics_service:AnalyticsService;
}

root_type GoogleServices;
)fbs";

}  // namespace firebase
