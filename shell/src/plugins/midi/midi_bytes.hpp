#pragma once
// MIDI messages as bytes (what Web MIDI pages send and receive) and as ALSA sequencer events.
#include <alsa/asoundlib.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell::plugins::midi {

// Splits a byte sequence into whole messages, as Web MIDI's send() requires: every message starts with a
// status byte (no running status), has its full length, and is not system-exclusive (never granted).
result<std::vector<bytes>> split_messages(std::span<const std::uint8_t> data);

// The sequencer events of a byte sequence (one per message), source and destination left unset.
result<std::vector<snd_seq_event_t>> events_from_bytes(std::span<const std::uint8_t> data);

// The bytes of one received event; nothing for events that are no MIDI message (port notices) or are
// system-exclusive.
std::optional<bytes> bytes_from_event(const snd_seq_event_t& event);

// "90 24 64": upper-case pairs, one space between.
std::string hex_text(std::span<const std::uint8_t> data);
// The reverse, pairs separated by white space; an error for anything else.
result<bytes> parse_hex(std::string_view text);

}  // namespace shell::plugins::midi
