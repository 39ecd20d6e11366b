// The share-code decoder: any typed line either fails or gives a filled slot whose own code,
// when it has one, decodes to the same values.
#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/share_code.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::optional<PresetSlot> slot = decode_share_code(as_text(data, size));
    if (!slot) return 0;
    FUZZ_CHECK(!slot->empty);
    const std::optional<std::string> code = encode_share_code(*slot);
    if (!code) return 0;
    const std::optional<PresetSlot> again = decode_share_code(*code);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(slot_text(again->round) == slot_text(slot->round));
    FUZZ_CHECK(slot_text(again->lower) == slot_text(slot->lower));
    FUZZ_CHECK(slot_text(again->upper) == slot_text(slot->upper));
    for (std::size_t i = 0; i < flag_count; ++i)
        FUZZ_CHECK(slot_flag_on(again->flags[i]) == slot_flag_on(slot->flags[i]));
    FUZZ_CHECK(encode_share_code(*again) == code);
    return 0;
}
