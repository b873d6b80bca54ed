#pragma once

namespace zv::test {

// Counts heap allocations made on the calling thread between Start and Stop.
void StartCountingAllocations();
int StopCountingAllocations();

} // namespace zv::test
