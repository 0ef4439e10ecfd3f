/*
 * Fetches manifests and packages into memory with libcurl. Both public functions run through get,
 * which blocks until the transfer ends and turns the outcome into a readable error. While it runs,
 * curl hands each piece of the body to on_data, which checks the HTTP status, holds the size limit
 * and informs the listener on the calling thread. The two share a `transfer` that lives on get's
 * stack.
 */
#include "fetch.hpp"

#include <curl/curl.h>

#include <memory>

namespace shell::updater {

namespace {

struct curl_deleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// What on_data learns and get reads afterwards. `curl` and `listener` are borrowed, and max_bytes
// 0 means no limit.
struct transfer {
    CURL* curl = nullptr;
    std::size_t max_bytes = 0;
    bytes body;
    long status = 0;
    bool started = false;
    bool too_large = false;
    const download_listener* listener = nullptr;
};

// Asks the handle for its timings, so it must run before the handle is released.
bool unreachable(CURLcode code, CURL* curl) {
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
        code == CURLE_COULDNT_CONNECT)
        return true;
    // A time-out before any connection was made also means the server is out of reach.
    curl_off_t connected = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    return code == CURLE_OPERATION_TIMEDOUT && connected == 0;
}

// Returning anything but the number of bytes offered makes curl abort with a write error. Both
// refusals return 0, and get tells them apart by `status` and `too_large`.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<transfer*>(user);
    const std::size_t n = size * count;
    if (!t->started) {
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->status);
        // An error page is not the package: stop before anything is reported.
        if (t->status < 200 || t->status >= 300) return 0;
        t->started = true;
        if (t->listener && t->listener->started) {
            // curl reports -1 when the server announced no length, which the listener receives as
            // nullopt.
            curl_off_t length = -1;
            curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            t->listener->started(length >= 0
                                     ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                     : std::nullopt);
        }
    }
    // Also holds for a body whose length was not announced. With a limit of 100 and 90 bytes
    // stored, a piece of 20 is refused and one of 10 still fits.
    if (t->max_bytes && t->body.size() + n > t->max_bytes) {
        t->too_large = true;
        return 0;
    }
    t->body.insert(t->body.end(), data, data + n);
    // The listener gets the size of this piece, not a running total.
    if (t->listener && t->listener->progress) t->listener->progress(n);
    return n;
}

// Runs one GET; `what` names the thing fetched in error texts.
result<transfer> get(const std::string& url, const fetch_options& options, const download_listener* listener,
                     const std::string& what) {
    std::unique_ptr<CURL, curl_deleter> curl(curl_easy_init());
    if (!curl) return fail("could not start the " + what + " transfer");
    transfer t;
    t.curl = curl.get();
    t.max_bytes = options.max_bytes;
    t.listener = listener;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Two settings are needed: this one covers the address given, the next one the targets of
    // redirects.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_bundle.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_bundle.c_str());
    // Keeps curl from using signals for time-outs, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.total_timeout_s);
    // Less than one byte a second for 60 seconds ends the transfer, so a stalled server cannot
    // hang it even when the total time is unlimited.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // Lets curl refuse by the announced length, before any of the body is stored.
    if (options.max_bytes)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    if (!options.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_data);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    CURLcode code = curl_easy_perform(c);
    // on_data records the status only when a body arrives, so an answer without one is asked for
    // here. It stays 0 if no response came at all.
    if (t.status == 0) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
    const std::string detail = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
    // A redirect to an address that is not https ends in curl's protocol refusal, after a 3xx status.
    if (code == CURLE_UNSUPPORTED_PROTOCOL)
        return fail("the update server sent the " + what + " request to an address that is not https");
    // The status is judged before curl's code: when on_data stops at an error page, curl reports
    // only a write error, which would hide the 404.
    if (t.status == 404) return fail("the " + what + " was not found on the update server (404 Not Found)");
    if (t.status != 0 && (t.status < 200 || t.status >= 300))
        return fail("the update server answered the " + what + " request with HTTP status " +
                    std::to_string(t.status));
    if (code == CURLE_OK) {
        // An empty body never reaches on_data, so the listener is told of the start here, with
        // length 0.
        if (t.listener && t.listener->started && !t.started) t.listener->started(0);
        // The handle is released on return, so the copy handed out must not keep its address.
        t.curl = nullptr;
        return t;
    }
    if (t.too_large || code == CURLE_FILESIZE_EXCEEDED)
        return fail("the " + what + " is larger than " + std::to_string(options.max_bytes) + " bytes");
    // Must come before the general time-out case below, or a connection that was never made would
    // read as a slow download.
    if (unreachable(code, c))
        return fail("failed to fetch the " + what + ": the update server cannot be reached");
    if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE ||
        code == CURLE_SSL_CONNECT_ERROR)
        return fail("the update server's certificate was not accepted: " + detail);
    if (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return fail("the " + what + " was cut short after " + std::to_string(t.body.size()) + " bytes");
    if (code == CURLE_OPERATION_TIMEDOUT) return fail("the " + what + " took too long to arrive");
    if (code == CURLE_TOO_MANY_REDIRECTS)
        return fail("the update server redirected the " + what + " too often");
    return fail("the " + what + " could not be downloaded: " + detail);
}

}  // namespace

result<std::string> fetch_manifest(const std::string& url, const fetch_options& options) {
    auto t = get(url, options, nullptr, "update manifest");
    if (!t) return fail(t.error());
    return std::string(t->body.begin(), t->body.end());
}

result<bytes> download_package(const std::string& url, const fetch_options& options,
                               const download_listener& listener) {
    auto t = get(url, options, &listener, "update package");
    if (!t) return fail(t.error());
    // Moved, so that a large package is not held in memory twice.
    return std::move(t->body);
}

}  // namespace shell::updater
