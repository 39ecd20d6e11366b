#include "numbrook/platform/https_client.hpp"

namespace numbrook {

FetchResult HttpsClient::get(const std::string&) {
    return FetchResult{false, {}, "HTTPS is not available in this build"};
}

}  // namespace numbrook
