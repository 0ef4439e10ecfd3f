/*
 * Resolves a byte argument of a call: the JSON holds an offset and a length under the key, and the
 * result is a view into the call's own body, valid only while that body lives unchanged.
 */
#include "shell/ipc.hpp"

namespace shell {

result<std::span<const std::uint8_t>> invoke_call::attachment(std::string_view key) const {
    if (raw || !args.is_object()) return fail("the call carries no argument object");
    auto it = args.find(key);
    if (it == args.end()) return fail("missing required key " + std::string(key));
    auto ref = it->find("__shell_bytes__");
    if (!it->is_object() || ref == it->end() || !ref->is_array() || ref->size() != 2 ||
        !(*ref)[0].is_number_unsigned() || !(*ref)[1].is_number_unsigned())
        return fail("invalid type: expected a byte array for key " + std::string(key));
    auto offset = (*ref)[0].get<std::uint64_t>();
    auto length = (*ref)[1].get<std::uint64_t>();
    // Subtracting instead of adding keeps huge values from wrapping: in a 10-byte body, offset 8
    // with length 3 fails because 3 > 2.
    if (offset > body.size() || length > body.size() - offset) return fail("byte argument out of range");
    return std::span<const std::uint8_t>(body.data() + offset, static_cast<std::size_t>(length));
}

}  // namespace shell
