// The shared library is made of the engine's static libraries; it needs one source of its own.
