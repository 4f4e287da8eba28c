#pragma once
// The document layer's rows of the class table (the drawing databases) and how the engine's
// final shut-down destroys the documents the host left open. Called by the composition root.

// Binds the rows and installs the destroyer; harmless when done already.
void registerDocumentClasses();
