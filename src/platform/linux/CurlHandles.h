/*
 * Wraps libcurl's easy, multi, list and URL handles in unique_ptr types whose deleters call the
 * matching cleanup function, so each handle is released once when its owner goes, whatever the
 * return path.
 */
#pragma once

// Owners of libcurl's handles: each is released with its own call.

#include <curl/curl.h>

#include <memory>

namespace tolva::platform {

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

} // namespace tolva::platform
