// SPDX-License-Identifier: Apache-2.0
// HXUrl beside libcurl's URL API and uriparser on one fixed set of realistic
// URLs: parsing and reading every component, and writing the text back.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <hxcore/HXUrl.h>
#include <uriparser/Uri.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// User info, ports, IPv6 literals, several query entries, fragments, escapes.
const std::vector<std::string>& url_set() {
  static const std::vector<std::string> urls = {
      "https://user:secret@api.example.com:8443/v1/devices/cam-0001/streams?quality=hd&start=1699999999&token=abc%2Fdef#live",
      "http://[2001:db8::1]:8080/path/to/resource?a=1&b=2&c=3",
      "https://www.example.org/search?q=ip+camera&lang=en-US&page=2#results",
      "http://192.168.1.20:554/stream/main?channel=1&subtype=0",
      "https://cdn.example.net/static/img/logo%20big.png?v=12345",
      "ftp://anonymous@ftp.example.com/pub/files/readme.txt",
      "https://iot.example.com/api/v2/device/list?appKey=ak-12345&sign=Zm9vYmFy%3D&time=1700000000&nonce=8f3a",
      "http://[fe80::1ff:fe23:4567:890a]:9000/status#top",
      "https://example.com/a/b/c/d/e/f/index.html",
      "wss://push.example.com:4443/ws?client=qt&ver=5.15.2&id=%7Bguid%7D",
  };
  return urls;
}

[[noreturn]] void give_up(const char* peer, const std::string& url) {
  std::fprintf(stderr, "%s refuses %s\n", peer, url.c_str());
  std::abort();
}

void touch_curl_part(CURLU* handle, CURLUPart part, unsigned flags) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) == CURLUE_OK) {
    benchmark::DoNotOptimize(value[0]);
    curl_free(value);
  }
}

void touch_range(const UriTextRangeA& range) { benchmark::DoNotOptimize(range.afterLast - range.first); }

// ---------------------------------------------------------------- parsing

void BM_Parse_HXUrl(benchmark::State& state) {
  const auto& urls = url_set();
  for (auto _ : state) {
    for (const std::string& text : urls) {
      const HXUrl url(text);
      benchmark::DoNotOptimize(url.scheme().size());
      benchmark::DoNotOptimize(url.user_info().size());
      benchmark::DoNotOptimize(url.host().size());
      benchmark::DoNotOptimize(url.port().size());
      benchmark::DoNotOptimize(url.path().size());
      for (const HXUrl::KeyVal& entry : url.query()) benchmark::DoNotOptimize(entry.val().size());
      benchmark::DoNotOptimize(url.fragment().size());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * urls.size()));
}

// One handle reused for every URL (cheaper for curl than a handle each);
// decoded parts where HXUrl decodes, the query whole (curl does not split it).
void BM_Parse_CurlUrl(benchmark::State& state) {
  const auto& urls = url_set();
  CURLU* handle = curl_url();
  for (auto _ : state) {
    for (const std::string& text : urls) {
      if (curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        give_up("curl", text);
      }
      touch_curl_part(handle, CURLUPART_SCHEME, 0);
      touch_curl_part(handle, CURLUPART_USER, CURLU_URLDECODE);
      touch_curl_part(handle, CURLUPART_PASSWORD, CURLU_URLDECODE);
      touch_curl_part(handle, CURLUPART_HOST, 0);
      touch_curl_part(handle, CURLUPART_PORT, 0);
      touch_curl_part(handle, CURLUPART_PATH, CURLU_URLDECODE);
      touch_curl_part(handle, CURLUPART_QUERY, 0);
      touch_curl_part(handle, CURLUPART_FRAGMENT, CURLU_URLDECODE);
    }
  }
  curl_url_cleanup(handle);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * urls.size()));
}

// Ranges into the text for every part, the query split into decoded entries.
void BM_Parse_Uriparser(benchmark::State& state) {
  const auto& urls = url_set();
  for (auto _ : state) {
    for (const std::string& text : urls) {
      UriUriA uri;
      const char* error_at = nullptr;
      if (uriParseSingleUriA(&uri, text.c_str(), &error_at) != URI_SUCCESS) give_up("uriparser", text);
      touch_range(uri.scheme);
      touch_range(uri.userInfo);
      touch_range(uri.hostText);
      touch_range(uri.portText);
      for (const UriPathSegmentA* segment = uri.pathHead; segment != nullptr; segment = segment->next) {
        touch_range(segment->text);
      }
      UriQueryListA* entries = nullptr;
      int count = 0;
      if (uri.query.first != nullptr &&
          uriDissectQueryMallocA(&entries, &count, uri.query.first, uri.query.afterLast) == URI_SUCCESS) {
        for (const UriQueryListA* entry = entries; entry != nullptr; entry = entry->next) {
          benchmark::DoNotOptimize(entry->value);
        }
        uriFreeQueryListA(entries);
      }
      touch_range(uri.fragment);
      uriFreeUriMembersA(&uri);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * urls.size()));
}

// ---------------------------------------------------------------- building

void BM_Build_HXUrl(benchmark::State& state) {
  std::vector<HXUrl> parsed;
  for (const std::string& text : url_set()) {
    parsed.emplace_back(text);
    parsed.back().scheme();
  }
  for (auto _ : state) {
    for (const HXUrl& url : parsed) {
      const std::string text = url.str();  // rebuilt from the components every time
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * parsed.size()));
}

void BM_Build_CurlUrl(benchmark::State& state) {
  std::vector<CURLU*> handles;
  for (const std::string& text : url_set()) {
    handles.push_back(curl_url());
    if (curl_url_set(handles.back(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
      give_up("curl", text);
    }
  }
  for (auto _ : state) {
    for (CURLU* handle : handles) touch_curl_part(handle, CURLUPART_URL, 0);
  }
  for (CURLU* handle : handles) curl_url_cleanup(handle);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * handles.size()));
}

void BM_Build_Uriparser(benchmark::State& state) {
  std::vector<UriUriA> uris(url_set().size());
  for (std::size_t i = 0; i < uris.size(); ++i) {
    const char* error_at = nullptr;
    if (uriParseSingleUriA(&uris[i], url_set()[i].c_str(), &error_at) != URI_SUCCESS) {
      give_up("uriparser", url_set()[i]);
    }
  }
  std::string buffer;
  for (auto _ : state) {
    for (const UriUriA& uri : uris) {
      int needed = 0;
      uriToStringCharsRequiredA(&uri, &needed);
      buffer.resize(static_cast<std::size_t>(needed) + 1);
      uriToStringA(&buffer[0], &uri, needed + 1, nullptr);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  for (UriUriA& uri : uris) uriFreeUriMembersA(&uri);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * uris.size()));
}

BENCHMARK(BM_Parse_HXUrl);
BENCHMARK(BM_Parse_CurlUrl);
BENCHMARK(BM_Parse_Uriparser);
BENCHMARK(BM_Build_HXUrl);
BENCHMARK(BM_Build_CurlUrl);
BENCHMARK(BM_Build_Uriparser);

}  // namespace

BENCHMARK_MAIN();
