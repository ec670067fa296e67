// The fuzz targets: each takes any bytes and must neither crash nor misbehave (the sanitizers of the
// fuzz build watch for it). The same functions run over the stored corpora in the ordinary tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sv::fuzz {

// An indicator's answer as it comes off the wire: decoded, judged as a read answer, tested for
// completion in every mode, and range-checked with every data type.
int answer(const uint8_t *data, size_t size);
// The connection settings text: serial and TCP/IP forms taken apart and put together again.
int comSettings(const uint8_t *data, size_t size);
// The memory images of the header and footer texts, the variables and the command blocks: parsed
// from any text, built again, and (print texts) parsed back to the same cells.
int printTexts(const uint8_t *data, size_t size);
int variables(const uint8_t *data, size_t size);
int commandBlocks(const uint8_t *data, size_t size);
// The rich-text reader of the description editor, and writing the result back.
int richText(const uint8_t *data, size_t size);

} // namespace sv::fuzz
