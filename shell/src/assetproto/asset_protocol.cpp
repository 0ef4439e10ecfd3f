// asset://localhost/: local files for media elements and fetch(), streamed from disk.
#include "asset_protocol.hpp"

#include <unistd.h>

#include "asset_request.hpp"
#include "shell/fs.hpp"

namespace shell::detail {

namespace {

using header_list = std::vector<std::pair<std::string, std::string>>;

struct asset_server {
    scope_patterns compiled;
    std::shared_ptr<const permission_authority> authority;
    std::string origin;
    content_types file_types;

    // A denial is tested first and wins over both sources of permission. Dialog picks are looked
    // up on each call, so a file picked while the app runs can be served from the next request on;
    // without an authority only the configured patterns count.
    bool serves(const std::filesystem::path& resolved) const {
        if (compiled.forbids(resolved)) return false;
        return compiled.allows(resolved) || (authority && authority->asset_additions().allows(resolved));
    }
};

header_list cors_headers(const asset_server& server) {
    return {{"Access-Control-Allow-Origin", server.origin},
            {"Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges"},
            {"Vary", "Origin"}};
}

// The length is read before `part` is moved into the reply. Without a part the body is an empty
// string and Content-Length is 0.
void finish(platform::scheme_request& request, std::optional<platform::file_part> part, unsigned status,
            header_list headers, const std::string& content_type) {
    const std::uint64_t length = part ? part->length : 0;
    headers.emplace_back("Content-Type", content_type);
    headers.emplace_back("Content-Length", std::to_string(length));
    platform::scheme_reply reply{status, content_type, std::move(headers), std::string()};
    if (part) reply.body = std::move(*part);
    request.finish(std::move(reply));
}

void empty(platform::scheme_request& request, const asset_server& server, unsigned status) {
    finish(request, std::nullopt, status, cors_headers(server), "text/plain");
}

void serve(platform::scheme_request& request, const asset_server& server) {
    // A preflight is answered without looking at the path; it names Range so that a script's range
    // request may follow.
    if (request.method() == "OPTIONS") {
        auto h = cors_headers(server);
        h.emplace_back("Access-Control-Allow-Methods", "GET, HEAD, OPTIONS");
        h.emplace_back("Access-Control-Allow-Headers", "Range");
        finish(request, std::nullopt, 204, std::move(h), "text/plain");
        return;
    }
    auto path = asset_url_path(request.uri());
    auto resolved = path.empty() ? result<std::filesystem::path>(fail("no path")) : resolve_for_check(path);
    // The scope is decided before the file is opened, so a path outside it gets 403 whether or not
    // a file exists there. A URL that names no path ends here too.
    if (!resolved || !server.serves(*resolved)) {
        empty(request, server, 403);
        return;
    }

    auto file = open_regular_file(resolved->string());
    if (!file) {
        empty(request, server, 404);
        return;
    }
    const auto size = file->size;
    std::string type(mime_type_for(resolved->native(), server.file_types));

    const auto range_header = request.header("Range");
    auto range = range_header ? parse_byte_range(*range_header, size) : byte_range{};

    auto headers = cors_headers(server);
    headers.emplace_back("Accept-Ranges", "bytes");
    switch (range.type) {
        case byte_range::kind::whole:
            finish(request, platform::file_part{std::move(file->fd), size}, 200, std::move(headers), type);
            return;
        case byte_range::kind::unsatisfiable:
            headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            finish(request, std::nullopt, 416, std::move(headers), type);
            return;
        case byte_range::kind::part:
            break;
    }
    // The file_part below is given a descriptor and a length but no start, so the descriptor
    // itself is moved to the first byte wanted.
    if (::lseek(file->fd.get(), static_cast<off_t>(range.first), SEEK_SET) < 0) {
        empty(request, server, 500);
        return;
    }
    // Content-Range names its last byte inclusively: first 2 and length 4 of a 10-byte file give
    // "bytes 2-5/10".
    headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                              std::to_string(range.first + range.length - 1) + "/" +
                                              std::to_string(size));
    finish(request, platform::file_part{std::move(file->fd), range.length}, 206, std::move(headers), type);
}

}  // namespace

// The patterns are expanded once, here. The returned handler shares ownership of the server, which
// its requests only read.
platform::scheme_handler make_asset_handler(asset_protocol_setup setup) {
    auto server = std::make_shared<asset_server>();
    for (const auto& p : setup.patterns)
        server->compiled.allow.push_back(expand_scope_pattern(p, setup.data_dir));
    server->authority = std::move(setup.authority);
    server->origin = std::move(setup.page_origin);
    server->file_types = std::move(setup.file_types);
    return [server](std::shared_ptr<platform::scheme_request> request) { serve(*request, *server); };
}

}  // namespace shell::detail
