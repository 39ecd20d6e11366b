// The key decoder: the terminal's bytes decode to the same keys however the reads split
// them, every byte is used once the input is complete, and no input gives more keys than
// it has bytes.
#include "fuzz/fuzz_check.hpp"
#include "nb_lib/key_decoder.hpp"

namespace numbrook::fuzz {
namespace {

using nb_lib::Decoded;

// The keys of bytes read in pieces of these lengths, as the key reader decodes them: each
// read decodes what it can while more may come, the rest waits for the next read, and the
// end decodes what is left as complete.
std::vector<Decoded> in_pieces(std::string_view bytes, const std::vector<std::size_t>& cuts) {
    std::vector<Decoded> keys;
    std::string pending;
    std::size_t at = 0;
    for (std::size_t len : cuts) {
        pending.append(bytes.substr(at, len));
        at += len;
        std::size_t used = 0;
        for (const Decoded& d : nb_lib::decode_keys(pending, true, &used)) keys.push_back(d);
        FUZZ_CHECK(used <= pending.size());
        pending.erase(0, used);
    }
    pending.append(bytes.substr(at));
    std::size_t used = 0;
    for (const Decoded& d : nb_lib::decode_keys(pending, false, &used)) keys.push_back(d);
    FUZZ_CHECK(used == pending.size());
    return keys;
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook::fuzz;
    const std::string_view bytes = as_text(data, size);

    std::size_t used = 0;
    const std::vector<nb_lib::Decoded> whole = nb_lib::decode_keys(bytes, false, &used);
    FUZZ_CHECK(used == size);
    FUZZ_CHECK(whole.size() <= size);
    // Waiting for more never gives a key the complete bytes would not.
    const std::vector<nb_lib::Decoded> partial = nb_lib::decode_keys(bytes, true, &used);
    FUZZ_CHECK(used <= size && partial.size() <= whole.size());
    FUZZ_CHECK(std::equal(partial.begin(), partial.end(), whole.begin()));

    // One cut at every place (for short inputs), then pieces of lengths taken from the bytes.
    if (size <= 64)
        for (std::size_t cut = 0; cut <= size; ++cut) FUZZ_CHECK(in_pieces(bytes, {cut}) == whole);
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0, i = 0; at < size; ++i) {
        const std::size_t len = std::min<std::size_t>(1 + data[i % size] % 7, size - at);
        cuts.push_back(len);
        at += len;
    }
    FUZZ_CHECK(in_pieces(bytes, cuts) == whole);
    return 0;
}
