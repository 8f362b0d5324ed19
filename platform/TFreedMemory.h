#pragma once

// Memory the program has freed stays with the C library's heap, counted in
// the resident size, until the heap hands it back. Called once a large
// piece of work (opening a document) is over and the program waits.
namespace TFreedMemory {

void GiveBack();

} // namespace TFreedMemory
