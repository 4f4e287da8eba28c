#!/usr/bin/env bash
# Lists the dynamic symbols the library defines and fails on any that is not part of its C interface.
set -euo pipefail
lib=$1
exported=$(nm -D --defined-only "$lib" | awk '{print $3}')
if ! grep -qE '^(vh|ss_)' <<<"$exported"; then
  echo "the library exports none of its C interface"
  exit 1
fi
# Beside it one function of the toolkit's own, which the library stands in for so that the
# toolkit's libraries call it: the common allocator, one per thread
# (src/geometry/solid/occ_thread_allocator.cpp).
toolkit='_ZN25NCollection_BaseAllocator19CommonBaseAllocatorEv'
leaked=$(grep -vE "^(vh[A-Za-z0-9_]*|ss_[a-z_]+|FreeUnmanaged[A-Za-z]*|CallocUnmanagedMemory|$toolkit|_init|_fini|_edata|_end|__bss_start)$" <<<"$exported" || true)
if [[ -n $leaked ]]; then
  echo "symbols outside the C interface:"; echo "$leaked" | head -50
  exit 1
fi
echo "1 passed, 0 failed"
