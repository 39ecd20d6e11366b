#include <curl/curl.h>
#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string_view>

#include "numbrook/platform/https_address.hpp"
#include "numbrook/platform/https_client.hpp"

namespace numbrook {

namespace {

// libcurl, loaded at the first request: linking it would load it and the thirty libraries
// it needs at every start, which costs more than the rest of a start-up together.
struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
};

template <typename F>
bool bind(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

// The library's functions, or nullptr when it cannot be loaded; loaded and initialised once.
const CurlApi* curl_api() {
    static const CurlApi* api = []() -> const CurlApi* {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static CurlApi a;
        const bool found = bind(lib, "curl_global_init", a.global_init) &&
                           bind(lib, "curl_easy_init", a.easy_init) &&
                           bind(lib, "curl_easy_setopt", a.easy_setopt) &&
                           bind(lib, "curl_easy_perform", a.easy_perform) &&
                           bind(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                           bind(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                           bind(lib, "curl_easy_strerror", a.easy_strerror);
        if (!found || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &a;
    }();
    return api;
}

struct CurlDeleter {
    const CurlApi* api;
    void operator()(CURL* c) const { api->easy_cleanup(c); }
};

// Collects the body and stops the transfer once it grows past the limit; follows where the
// headers of the latest answer stand, and asks whether the player ended the program.
struct Sink {
    std::string body;
    std::size_t limit;
    const std::function<bool()>* interrupted = nullptr;
    bool too_large = false;
    bool headers_ended = false;  // the latest answer's headers ended with their blank line
    bool was_interrupted = false;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (n > sink.limit - sink.body.size()) {
        sink.too_large = true;
        return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
    }
    sink.body.append(data, n);
    return n;
}

// Each header line of each answer (redirects included), from the status line to the blank
// line that ends the headers.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/"))
        sink.headers_ended = false;
    else if (line == "\r\n" || line == "\n")
        sink.headers_ended = true;
    return size * count;
}

// Called while the request waits, often enough to end it at once on an interrupt.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Sink& sink = *static_cast<Sink*>(user);
    if (sink.interrupted && *sink.interrupted && (*sink.interrupted)()) {
        sink.was_interrupted = true;
        return 1;  // makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

// Why a transfer failed, in words the player can act on.
std::string reason(const CurlApi& api, CURLcode code, CURL* curl, const Sink& sink,
                   const HttpsLimits& limits) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL: {
            // Only HTTPS addresses are asked for; the other refusal is an HTTP/0.9 answer
            // (a body without a status line), which has no status.
            long status = 0;
            api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 300 && status < 400)
                return "the server redirected to an address that is not HTTPS";
            return "the server's answer has no HTTP status line (HTTP/0.9)";
        }
        case CURLE_URL_MALFORMAT:
            return "the address is not valid";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "the server's name could not be resolved";
        case CURLE_COULDNT_CONNECT:
            return "no connection to the server";
        case CURLE_OPERATION_TIMEDOUT:
            return "no answer within the time limit";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "the server's certificate could not be verified";
        case CURLE_SSL_CONNECT_ERROR:
            return "the secure connection could not be set up";
        case CURLE_SSL_CACERT_BADFILE:
            return "the trusted certificates could not be read";
        case CURLE_HTTP_RETURNED_ERROR: {
            long status = 0;
            api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            return "the server answered with status " + std::to_string(status);
        }
        case CURLE_TOO_MANY_REDIRECTS:
            return "too many redirects";
        case CURLE_FILESIZE_EXCEEDED:
            return "the answer is larger than " + std::to_string(limits.max_body) + " bytes";
        case CURLE_WRITE_ERROR:
            if (sink.too_large)
                return "the answer is larger than " + std::to_string(limits.max_body) + " bytes";
            break;
        case CURLE_BAD_CONTENT_ENCODING:
            return "the answer could not be decoded";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return "the connection broke off";
        case CURLE_OUT_OF_MEMORY:
            // libcurl reports headers longer than it takes (100 KiB) as out of memory.
            if (!sink.headers_ended && sink.body.empty())
                return "the server's answer has headers larger than 100 KiB";
            return "out of memory";
        default:
            break;
    }
    return std::string("the request failed: ") + api.easy_strerror(code);
}

}  // namespace

HttpsClient::HttpsClient(HttpsLimits limits, std::string ca_file, std::function<bool()> interrupted)
    : limits_(limits), ca_file_(std::move(ca_file)), interrupted_(std::move(interrupted)) {}

Result<std::string> HttpsClient::get(const std::string& url) {
    if (!starts_with_https(url)) return fail("the address is not HTTPS");
    const CurlApi* api = curl_api();
    if (!api) return fail("the HTTPS library (libcurl) could not be loaded");
    std::unique_ptr<CURL, CurlDeleter> handle(api->easy_init(), CurlDeleter{api});
    CURL* curl = handle.get();
    if (!curl) return fail("the HTTPS library could not start");

    if (interrupted_ && interrupted_()) return fail_interrupted("interrupted");
    Sink sink{{}, limits_.max_body, &interrupted_};
    bool set = true;
    auto opt = [&](CURLoption o, auto value) {
        set = set && api->easy_setopt(curl, o, value) == CURLE_OK;
    };
    opt(CURLOPT_URL, url.c_str());
    opt(CURLOPT_PROTOCOLS_STR, "https");
    opt(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    opt(CURLOPT_FOLLOWLOCATION, 1L);
    opt(CURLOPT_MAXREDIRS, limits_.max_redirects);
    opt(CURLOPT_SSL_VERIFYPEER, 1L);
    opt(CURLOPT_SSL_VERIFYHOST, 2L);
    opt(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!ca_file_.empty()) {
        opt(CURLOPT_CAINFO, ca_file_.c_str());
        opt(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    opt(CURLOPT_PROXY, "");  // the program reads no environment variables, proxies included
    opt(CURLOPT_NOSIGNAL, 1L);
    opt(CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_ms);
    opt(CURLOPT_TIMEOUT_MS, limits_.total_ms);
    opt(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body));
    opt(CURLOPT_FAILONERROR, 1L);
    opt(CURLOPT_USERAGENT, "Numbrook");
    opt(CURLOPT_WRITEFUNCTION, &on_data);
    opt(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    opt(CURLOPT_HEADERFUNCTION, &on_header);
    opt(CURLOPT_HEADERDATA, static_cast<void*>(&sink));
    opt(CURLOPT_NOPROGRESS, 0L);
    opt(CURLOPT_XFERINFOFUNCTION, &on_progress);
    opt(CURLOPT_XFERINFODATA, static_cast<void*>(&sink));
    if (!set) return fail("the HTTPS library lacks a needed feature");

    const CURLcode code = api->easy_perform(curl);
    if (sink.was_interrupted) return fail_interrupted("interrupted");
    if (code != CURLE_OK) return fail(reason(*api, code, curl, sink, limits_));
    return std::move(sink.body);
}

}  // namespace numbrook
