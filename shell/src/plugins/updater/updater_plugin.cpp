/*
 * Answers the page's update commands by moving slow work to a worker and its results back to the
 * main thread. A check stores each offer under a new rid; a download looks the offer up by that
 * rid, verifies the package and either installs it or keeps its bytes for a later install. Jobs
 * work on copies of the settings and offers, while the maps, the rid counter and the busy flag are
 * touched only outside the worker's own code, in command handlers and posted callbacks. Each
 * command path ends in one reply.
 */
#include "updater_plugin.hpp"

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/worker.hpp"
#include "fetch.hpp"
#include "install.hpp"
#include "manifest.hpp"
#include "settings.hpp"

namespace shell::plugins {

namespace {

using namespace shell::updater;
using json = nlohmann::json;

constexpr std::size_t k_manifest_limit = 1024 * 1024;
constexpr long k_manifest_timeout_s = 30;
constexpr std::size_t k_package_limit = 512 * 1024 * 1024;
// Progress is reported in pieces of at least this size, so a large package does not flood the page.
constexpr std::size_t k_progress_step = 64 * 1024;

// A channel id the page chose for the download's events: letters, digits, '-' and '_', or a number.
std::optional<std::string> channel_of(const json& args) {
    auto it = args.find("channel");
    // An empty string means that no channel was asked for and no events are sent, while nullopt
    // means a value that must be refused. A number such as 7 becomes "7"; -1 is not unsigned and
    // is refused.
    if (it == args.end() || it->is_null()) return std::string();
    if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    if (!it->is_string()) return std::nullopt;
    auto s = it->get<std::string>();
    if (s.empty() || s.size() > 64) return std::nullopt;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return std::nullopt;
    return s;
}

// Jobs and callbacks capture `this`, so the plugin has to outlive whatever it has posted.
class updater_plugin : public plugin {
  public:
    std::string_view name() const override { return "updater"; }

    result<void> init(plugin_host& host, const json& settings) override {
        // The host pointer is stored only after the settings parse. A failed init therefore leaves
        // it null, and invoke answers each command with an error instead of reaching a worker that
        // was never made.
        auto parsed = parse_settings(settings);
        if (!parsed) return fail(parsed.error());
        m_settings = std::move(*parsed);
        m_host = &host;
        m_current = host.context().package.version;
        // The package's version comes first and the configured one is the fallback. The result is
        // both the version that offers are compared with and the one in the user agent.
        if (m_current.empty()) m_current = host.context().config.id.version;
        // Update servers see which program asks, by the app's own name.
        m_product = host.context().package.name;
        if (m_product.empty()) m_product = host.context().config.id.product_name;
        m_worker = std::make_unique<detail::serial_worker>("updater");
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (!m_host) return reply(invoke_response::error("the updater is not initialised"));
        if (command == "check") return check(std::move(reply));
        if (command == "download") return download(call, std::move(reply), false);
        if (command == "download_and_install") return download(call, std::move(reply), true);
        if (command == "install") return install(call, std::move(reply));
        reply(invoke_response::error("Command plugin:updater|" + std::string(command) + " not found"));
    }

  private:
    fetch_options options(std::size_t limit, long timeout_s) const {
        fetch_options o;
        o.user_agent = m_product + "/" + m_current;
        o.ca_bundle = m_settings.ca_bundle;
        o.max_bytes = limit;
        o.total_timeout_s = timeout_s;
        return o;
    }

    void check(reply_fn reply) {
        // Endpoints, version and options are copied into the job, so the worker reads none of
        // these fields.
        m_worker->post([this, reply = std::move(reply), endpoints = m_settings.endpoints, current = m_current,
                        opts = options(k_manifest_limit, k_manifest_timeout_s)] {
            // Endpoints are tried in order until one gives a readable manifest, even one that
            // offers nothing new. If all fail, the page gets the error of the last; this first
            // value stands only for an empty list.
            result<std::optional<update_offer>> answer = fail("no update endpoint is configured");
            for (const auto& url : endpoints) {
                auto text = fetch_manifest(url, opts);
                answer = text ? read_manifest(*text, current, current_target()) : fail(text.error());
                if (answer) break;
            }
            m_host->post_to_main([this, reply, answer = std::move(answer)]() mutable {
                if (!answer) return reply(invoke_response::error(answer.error()));
                // Success without an offer is answered with null, which the page can tell from an
                // error.
                if (!*answer) return reply(invoke_response::json(nullptr));
                // Each offer gets a fresh rid, so an earlier check's rid still finds its own offer
                // after a later check.
                const std::uint64_t rid = m_next_rid++;
                const auto& offer = **answer;
                nlohmann::ordered_json update = {
                    {"available", true},
                    {"currentVersion", m_current},
                    {"version", offer.version},
                    {"date", offer.pub_date ? json(*offer.pub_date) : json(nullptr)},
                    {"body", offer.notes},
                    {"rawJson", offer.raw},
                    {"rid", rid}};
                // `offer` refers into `answer`, so the reply has to be built before this move
                // empties it.
                m_offers.emplace(rid, std::move(**answer));
                reply(invoke_response::json(update));
            });
        });
    }

    // Nothing is fetched for a program whose folder this user cannot write: its package manager
    // installed it and updates it, and a replaced file would leave the package's record wrong.
    std::optional<std::string> refusal() const {
        // The folder is tested rather than the program file. Both download and install ask this
        // before they post any work.
        if (folder_writable(m_host->executable_path().parent_path())) return std::nullopt;
        return m_host->context().package.name +
               " was installed by the system's package manager and must be updated through it.";
    }

    // Gives null for arguments that are not an object, a missing or non-numeric rid, and an
    // unknown rid alike. The pointer leads into m_offers and is not owned by the caller.
    const update_offer* offer_of(const invoke_call& call) const {
        auto it = call.args.is_object() ? call.args.find("rid") : call.args.end();
        if (!call.args.is_object() || it == call.args.end() || !it->is_number_unsigned()) return nullptr;
        auto found = m_offers.find(it->get<std::uint64_t>());
        return found == m_offers.end() ? nullptr : &found->second;
    }

    // Downloads and verifies; then installs at once, or keeps the verified bytes for `install`.
    void download(const invoke_call& call, reply_fn reply, bool then_install) {
        const auto* offer = offer_of(call);
        if (!offer) return reply(invoke_response::error("no such update: check for updates first"));
        // offer_of has already proved that the arguments are an object holding an unsigned rid,
        // which this call and the read of `rid` below rely on.
        auto channel = channel_of(call.args);
        if (!channel) return reply(invoke_response::error("the download's event channel is not a valid id"));
        if (auto refused = refusal()) return reply(invoke_response::error(*refused));
        if (m_busy)
            return reply(invoke_response::error("an update is already being downloaded or installed"));
        // Set before posting, so a second download or install is refused while this one is still
        // queued. Each path through the job must reach the callback that clears it.
        m_busy = true;
        const std::uint64_t rid = call.args["rid"].get<std::uint64_t>();
        std::string event = channel->empty() ? std::string() : "updater://progress/" + *channel;
        // The offer is copied, so the job does not depend on the map entry.
        m_worker->post([this, reply = std::move(reply), then_install, rid, offer = *offer,
                        event = std::move(event), key = m_settings.key, target = m_host->executable_path(),
                        opts = options(k_package_limit, 0)]() mutable {
            // Events are emitted from the main thread. The name is copied into each callback
            // because `event` belongs to the job, which may have ended by the time the callback
            // runs.
            auto send = [this, &event](json payload) {
                if (event.empty()) return;
                m_host->post_to_main(
                    [this, event, payload = std::move(payload)] { (void)m_host->emit(event, payload); });
            };
            std::size_t pending = 0;
            download_listener listener;
            listener.started = [&](std::optional<std::uint64_t> length) {
                json data = json::object();
                if (length) data["contentLength"] = *length;
                send({{"event", "Started"}, {"data", data}});
            };
            listener.progress = [&](std::size_t n) {
                // Small pieces are summed until they reach 64 KiB: two of 40 KiB give one event of
                // 80 KiB, and the count starts again at zero.
                pending += n;
                if (pending < k_progress_step) return;
                send({{"event", "Progress"}, {"data", {{"chunkLength", pending}}}});
                pending = 0;
            };
            auto package = download_package(offer.url, opts, listener);
            std::optional<std::string> error;
            if (!package) {
                error = "the update was not installed: " + package.error();
            } else {
                // Sends the rest that stayed below the step. Pieces of 40, 40 and 10 KiB are
                // reported as 80 and then 10, so the lengths add up to the whole package.
                if (pending) send({{"event", "Progress"}, {"data", {{"chunkLength", pending}}}});
                // Nothing is written where the program lives before the signature holds.
                if (auto ok = verify_signature(key, offer.signature, *package); !ok)
                    error = "the update was not installed: " + ok.error();
                else if (then_install)
                    if (auto done = install_file(target, *package); !done)
                        error = "the update was not installed: " + done.error();
                // Finished only once the update is really ready, so a page that offers a restart on it
                // never restarts into the old program.
                if (!error) send({{"event", "Finished"}});
            }
            // The bytes are moved out only when a later `install` needs them. Testing `error`
            // first matters, as a failed download has no package to move from.
            auto kept = std::make_shared<bytes>(error || then_install ? bytes() : std::move(*package));
            m_host->post_to_main([this, reply, rid, kept, error = std::move(error), then_install] {
                // Cleared before the reply, so a page that reacts by calling `install` at once is
                // not refused as busy.
                m_busy = false;
                if (error) return reply(invoke_response::error(*error));
                if (!then_install) m_downloaded[rid] = kept;
                reply(invoke_response::json(nullptr));
            });
        });
    }

    void install(const invoke_call& call, reply_fn reply) {
        auto it = call.args.is_object() ? call.args.find("rid") : call.args.end();
        std::shared_ptr<bytes> package;
        if (call.args.is_object() && it != call.args.end() && it->is_number_unsigned())
            if (auto found = m_downloaded.find(it->get<std::uint64_t>()); found != m_downloaded.end())
                package = found->second;
        // A refused folder is reported even when nothing was downloaded. After the package check,
        // `it` is known to point at a valid rid.
        if (auto refused = refusal()) return reply(invoke_response::error(*refused));
        if (!package) return reply(invoke_response::error("the update has not been downloaded yet"));
        if (m_busy)
            return reply(invoke_response::error("an update is already being downloaded or installed"));
        m_busy = true;
        const std::uint64_t rid = it->get<std::uint64_t>();
        // The job shares ownership of the bytes, so they stay alive even if the map entry goes.
        m_worker->post([this, reply = std::move(reply), package, rid, target = m_host->executable_path()] {
            auto done = install_file(target, *package);
            m_host->post_to_main([this, reply, rid, done] {
                m_busy = false;
                if (!done)
                    return reply(invoke_response::error("the update was not installed: " + done.error()));
                // Dropped only on success. After a failed install the page can try again with the
                // same rid and without another download.
                m_downloaded.erase(rid);
                reply(invoke_response::json(nullptr));
            });
        });
    }

    plugin_host* m_host = nullptr;
    updater_settings m_settings;
    std::string m_current;
    std::string m_product;
    std::map<std::uint64_t, update_offer> m_offers;
    // Holds only packages whose signature has verified, which is why install does not check it
    // again.
    std::map<std::uint64_t, std::shared_ptr<bytes>> m_downloaded;
    std::uint64_t m_next_rid = 1;
    bool m_busy = false;
    // Declared last and so destroyed first, while the fields that jobs reach through `this` still
    // exist.
    std::unique_ptr<detail::serial_worker> m_worker;
};

}  // namespace

std::unique_ptr<plugin> make_updater_plugin() {
    return std::make_unique<updater_plugin>();
}

}  // namespace shell::plugins
