// The HTTPS client on Windows: WinHTTP, with the same limits as libcurl's on POSIX systems
// (TLS 1.2 or later, certificates and host names verified by the system, no proxy, a time
// limit to connect and one for the whole request, a body limit, redirects only to HTTPS).
// A ca_file is not used: the system's certificate store decides. WinHTTP's calls wait
// without a way in, so an interrupt ends the request between its steps (the connection, the
// answer's headers, each part of the body), within the time limits at worst.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>

#include "numbrook/platform/https_address.hpp"
#include "numbrook/platform/https_client.hpp"
#include "numbrook/platform/windows/wide_text.hpp"

namespace numbrook {

namespace {

class Internet {
  public:
    explicit Internet(HINTERNET h) : h_(h) {}
    ~Internet() {
        if (h_) WinHttpCloseHandle(h_);
    }
    Internet(const Internet&) = delete;
    Internet& operator=(const Internet&) = delete;
    HINTERNET get() const { return h_; }

  private:
    HINTERNET h_;
};

// Why a request failed, in the words of the POSIX client for the same cause.
std::string reason(DWORD e) {
    switch (e) {
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return "the address is not valid";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return "the server's name could not be resolved";
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return "no connection to the server";
        case ERROR_WINHTTP_TIMEOUT:
            return "no answer within the time limit";
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
            return "the server's certificate could not be verified";
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return "the secure connection could not be set up";
        case ERROR_WINHTTP_REDIRECT_FAILED:
            return "the server redirected to an address that is not HTTPS";
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return "the connection broke off";
        case ERROR_NOT_ENOUGH_MEMORY:
            return "out of memory";
        default:
            return "the request failed: " + system_error_text(e);
    }
}

Failure last_failure() {
    return fail(reason(GetLastError()));
}

}  // namespace

HttpsClient::HttpsClient(HttpsLimits limits, std::string ca_file, std::function<bool()> interrupted)
    : limits_(limits), ca_file_(std::move(ca_file)), interrupted_(std::move(interrupted)) {}

Result<std::string> HttpsClient::get(const std::string& url) {
    if (!starts_with_https(url)) return fail("the address is not HTTPS");
    auto stop = [this] { return interrupted_ && interrupted_(); };
    // A step that failed or waited: the interrupt first, as the player ended it.
    auto failed = [&stop] { return stop() ? fail_interrupted("interrupted") : last_failure(); };
    if (stop()) return fail_interrupted("interrupted");
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(limits_.total_ms);
    // The time left for the whole request, at least 1 ms (0 would mean no limit).
    auto left_ms = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        return static_cast<int>(std::max<long long>(1, left));
    };

    const std::wstring wide_url = widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTPS)
        return fail("the address is not valid");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    // No proxy: the program reads no settings of the environment, proxies included.
    const Internet session(WinHttpOpen(L"Numbrook", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session.get()) return last_failure();
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                          sizeof protocols)) {
        // Systems before TLS 1.3 in WinHTTP: TLS 1.2 alone.
        protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        if (!WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                              sizeof protocols))
            return fail("the HTTPS library lacks a needed feature");
    }
    const int total = static_cast<int>(limits_.total_ms);
    if (!WinHttpSetTimeouts(session.get(), total, static_cast<int>(limits_.connect_ms), total,
                            total))
        return last_failure();
    const Internet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection.get()) return last_failure();
    const Internet request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              WINHTTP_FLAG_SECURE));
    if (!request.get()) return last_failure();
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    DWORD redirects = static_cast<DWORD>(limits_.max_redirects);
    if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy) ||
        !WinHttpSetOption(request.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                          sizeof redirects))
        return fail("the HTTPS library lacks a needed feature");

    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        stop() || !WinHttpReceiveResponse(request.get(), nullptr) || stop())
        return failed();
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return last_failure();
    if (status >= 300 && status < 400) return fail("too many redirects");
    if (status >= 400) return fail("the server answered with status " + std::to_string(status));

    const std::string too_large =
        "the answer is larger than " + std::to_string(limits_.max_body) + " bytes";
    std::string body;
    for (;;) {
        if (stop()) return fail_interrupted("interrupted");
        if (clock::now() >= deadline) return fail("no answer within the time limit");
        const int ms = left_ms();
        WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, const_cast<int*>(&ms),
                         sizeof ms);
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request.get(), &available)) return failed();
        if (available == 0) break;
        if (available > limits_.max_body - body.size()) return fail(too_large);
        const std::size_t had = body.size();
        body.resize(had + available);
        DWORD got = 0;
        if (!WinHttpReadData(request.get(), body.data() + had, available, &got)) return failed();
        body.resize(had + got);
    }
    return body;
}

}  // namespace numbrook
