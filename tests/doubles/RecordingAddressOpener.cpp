/*
 * Keeps a copy of each address instead of opening it.
 */
#include "doubles/RecordingAddressOpener.h"

namespace zv {

void RecordingAddressOpener::Open(std::string_view address) { opened_.emplace_back(address); }

} // namespace zv
