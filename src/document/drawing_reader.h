#pragma once
// Reading a drawing the way documents and previews do: the file is read, and a file the reader
// refuses is recovered, keeping what is sound and saying nothing of the rest.

#include <functional>

#include "od/db/OdDbDatabase.h"

// Null when neither the read nor the recovery gives a drawing. beforeEachTry runs before each
// attempt (the caller names the pending owner of the database the platform builds); recovered,
// when given, tells whether the drawing came from the recovery rather than the plain read.
OdDbDatabasePtr readOrRecoverDrawing(const OdString& path, const std::function<void()>& beforeEachTry,
                                     bool* recovered = nullptr);
