// The toolkit's common allocator, one per thread.
//
// Every collection of the toolkit made without an allocator of its own takes the common one, and
// so does every boolean's internal state (each entry of its work vectors carries a handle to it):
// a single shared allocator object has its reference count raised and lowered by every thread
// running booleans at once, and that one counter's cache line, passed between the cores, took
// about half of the pool's time in the import's parallel loops. The toolkit's allocator holds no
// state of its own (it allocates from the toolkit's memory manager, which any thread may free
// into), so each thread is given one of its own: the same memory, one counter per thread.
//
// This definition stands in for the toolkit's own (the executables' and the engine library's
// symbol comes before the toolkit library's). A collection keeps its allocator alive by its
// handle, also after the thread that made it has ended; collections with different allocators
// copy where they would have spliced, with the same contents.
// The build hides our symbols by default; this one must be seen by the toolkit's libraries.
#pragma GCC visibility push(default)
#include <NCollection_BaseAllocator.hxx>
#pragma GCC visibility pop

namespace {

class ThreadAllocator final : public NCollection_BaseAllocator {
 public:
  ThreadAllocator() = default;
};

}  // namespace

// What the link asks for to take this object (see CMakeLists.txt).
extern "C" void vh_occ_thread_allocator_anchor() {}

const Handle(NCollection_BaseAllocator)& NCollection_BaseAllocator::CommonBaseAllocator() {
  static thread_local const Handle(NCollection_BaseAllocator) allocator = new ThreadAllocator;
  return allocator;
}
