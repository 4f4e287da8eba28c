#pragma once
// Reports a reactor notification that threw: the edit it reported stands, and the failure goes
// to the debugger output. Call it only from inside a catch block.

void odDbReportReactorFailure(const char* what) noexcept;
