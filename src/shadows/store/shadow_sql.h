/*
 * Holds the statements that create, upgrade, fill, read and empty a SQLite store with two sets of
 * tables: the results and, under the EXP prefix, the export copy. A store starts in its version-0
 * shape; kUpgradeTo1 then rebuilds tables under a NEW name, copies the rows, drops the old table
 * and renames, because SQLite cannot change a primary key in place. The upgrade texts open no
 * transaction, so kBegin and kCommit or kRollback can enclose them. Column spellings such as
 * HorizontalProiection and Montly are part of the file format and must match in each statement.
 */
#pragma once
// The SQL texts of the shadow results store, as fixed texts: values only ever reach SQLite as
// numbered parameters, never spliced into a text. Older stores were written with these same
// texts, tab characters included.

namespace shadow_sql {

// The version-0 shapes of the tables, then upgraded like any older file.
inline constexpr const char* kCreateScript =
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS [ShadowSettings] (\t[AzimuthMinValue] int NOT NULL,\t[AzimuthMaxValue] int NOT "
    "NULL,\t[AzimuthStep] int NOT NULL);"
    "CREATE TABLE IF NOT EXISTS [ShadowData] (\t[ID] long NOT NULL,\t[SubID] int NOT NULL,\t[EntityType] "
    "smallint,\t[ObservationDirection] real,\t[ExternalSource] real,\t[VerticalProjection] "
    "real,\t[HorizontalProiection] real,\tPRIMARY KEY([ID], [SubID])) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS [BlockageAnglesByExternalSource](\t[Id] long NOT NULL,\t[SubId] int NOT "
    "NULL,\t[Azimuth] int NOT NULL,\t[Elevation] real,\tPRIMARY KEY([Id], [SubId], [Azimuth])) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS [BlockageAnglesByLandscape](\t[Id] long NOT NULL,\t[Esp] smallint,\t[Elevation] "
    "real,\tPRIMARY KEY([Id], [Esp])) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS [ExtraFlowData] (\t[ID] long NOT NULL,\t[SubID] int NOT NULL,\t[Value] "
    "real,\t[Edit] bit,PRIMARY KEY([ID], [SubID])) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS [EXPShadowSettings] (\t[AzimuthMinValue] int NOT NULL,\t[AzimuthMaxValue] int "
    "NOT NULL,\t[AzimuthStep] int NOT NULL);"
    "CREATE TABLE IF NOT EXISTS [EXPShadowData] (\t[ID] long NOT NULL,\t[SubID] int NOT NULL,\t[EntityType] "
    "smallint,\t[ObservationDirection] real,\t[VerticalProjection] real,\t[HorizontalProiection] "
    "real,\tPRIMARY KEY([ID], [SubID])) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS [EXPBlockageAnglesByExternalSource](\t[Id] long NOT NULL,\t[SubId] int NOT "
    "NULL,\t[Azimuth] int NOT NULL,\t[Elevation] real,\tPRIMARY KEY([Id], [SubId], [Azimuth])) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS[Version] (\t[Version] int NOT NULL);"
    "COMMIT;";

// kCreateScript makes the Version table but puts nothing in it, so a newly created store returns
// no row here, not a row with 0.
inline constexpr const char* kSelectVersion = "SELECT [Version] FROM [Version]";
// For a Version table that is still empty. The table has no key, so a second insert would add a
// second row instead of failing.
inline constexpr const char* kInsertVersion = "INSERT INTO [Version] ([Version]) VALUES ( ?1 )";
// Without a row to change this succeeds and does nothing, so the first version number has to go in
// through kInsertVersion.
inline constexpr const char* kUpdateVersion = "UPDATE [Version] SET [Version] = ?1";

// Version 0 to 1: the monthly tables, whole-year rows kept as month 12, the host's monthly values.
inline constexpr const char* kUpgradeTo1 =
    "CREATE TABLE [BlockageAnglesMontly](\t\t\t\t[ID] long NOT NULL, \t\t\t\t[SubID] int NOT NULL, \t\t\t\t[Month] "
    "smallint NOT NULL, \t\t\t\t[ExternalSource] real, \t\t\t\t[HorizontalProiection] real, \t\t\t\tPRIMARY "
    "KEY([ID], [SubID], [Month])\t\t\t) WITHOUT ROWID;\t\t\t"
    "INSERT INTO [BlockageAnglesMontly] (\t\t\t\t[ID], \t\t\t\t[SubID], \t\t\t\t[Month], \t\t\t\t[ExternalSource], "
    "\t\t\t\t[HorizontalProiection]) \t\t\tSELECT [ID], [SubID], 12 AS [Month], [ExternalSource], "
    "[HorizontalProiection] FROM [ShadowData];\t\t\t"
    "CREATE TABLE [EXPBlockageAnglesMontly] (\t\t\t\t[ID] long NOT NULL, \t\t\t\t[SubID] int NOT NULL, "
    "\t\t\t\t[Month] smallint NOT NULL, \t\t\t\t[HorizontalProiection] real, \t\t\t\tPRIMARY KEY([ID], [SubID], "
    "[Month])\t\t\t) WITHOUT ROWID;\t\t\t"
    "INSERT INTO [EXPBlockageAnglesMontly](\t\t\t\t[ID], \t\t\t\t[SubID], \t\t\t\t[Month], "
    "\t\t\t\t[HorizontalProiection]) \t\t\tSELECT [ID], [SubID], 12 AS [Month], [HorizontalProiection] FROM "
    "[EXPShadowData];\t\t\t"
    "CREATE TABLE [BlockageAnglesByExternalSourceNEW] (\t\t\t\t[ID] long NOT NULL,\t\t\t\t[SubID] int NOT "
    "NULL,\t\t\t\t[Month] smallint NOT NULL,\t\t\t\t[Azimuth] int NOT NULL,\t\t\t\t[Elevation] "
    "real,\t\t\t\tPRIMARY KEY([ID], [SubID], [Month], [Azimuth])\t\t\t) WITHOUT ROWID;\t\t\t"
    "INSERT INTO [BlockageAnglesByExternalSourceNEW] (\t\t\t\t[ID], \t\t\t\t[SubId], \t\t\t\t[Month], "
    "\t\t\t\t[Azimuth], \t\t\t\t[Elevation]) \t\t\tSELECT [ID], [SubId], 12 AS [Month], [Azimuth], [Elevation] "
    "FROM [BlockageAnglesByExternalSource];\t\t\t"
    "DROP TABLE [BlockageAnglesByExternalSource];\t\t\t"
    "ALTER TABLE [BlockageAnglesByExternalSourceNEW] RENAME TO [BlockageAnglesByExternalSource];\t\t\t"
    "CREATE TABLE [EXPBlockageAnglesByExternalSourceNEW] (\t\t\t\t[ID] long NOT NULL,\t\t\t\t[SubID] int NOT "
    "NULL,\t\t\t\t[Month] smallint NOT NULL,\t\t\t\t[Azimuth] int NOT NULL,\t\t\t\t[Elevation] "
    "real,\t\t\t\tPRIMARY KEY([ID], [SubID], [Month], [Azimuth])\t\t\t) WITHOUT ROWID;\t\t\t"
    "INSERT INTO [EXPBlockageAnglesByExternalSourceNEW] (\t\t\t\t[ID], \t\t\t\t[SubId], \t\t\t\t[Month], "
    "\t\t\t\t[Azimuth], \t\t\t\t[Elevation]) \t\t\tSELECT [ID], [SubId], 12 AS [Month], [Azimuth], [Elevation] "
    "FROM [EXPBlockageAnglesByExternalSource];\t\t\t"
    "DROP TABLE [EXPBlockageAnglesByExternalSource];\t\t\t"
    "ALTER TABLE [EXPBlockageAnglesByExternalSourceNEW] RENAME TO [EXPBlockageAnglesByExternalSource];\t\t\t"
    "CREATE TABLE [ExtraFlowDataNEW] (\t\t\t\t[ID] long NOT NULL,\t\t\t\t[SubID] int NOT NULL,\t\t\t\t[Value] "
    "real,\t\t\t\t[Edit] bit,\t\t\t\t[Gen] real,\t\t\t\t[Feb] real,\t\t\t\t[Mar] real,\t\t\t\t[Apr] "
    "real,\t\t\t\t[Mag] real,\t\t\t\t[Giu] real,\t\t\t\t[Lug] real,\t\t\t\t[Ago] real,\t\t\t\t[Set] "
    "real,\t\t\t\t[Ott] real,\t\t\t\t[Nov] real,\t\t\t\t[Dic] real,\t\t\t\tPRIMARY KEY([ID], [SubID])\t\t\t) "
    "WITHOUT ROWID;\t\t\t"
    "INSERT INTO [ExtraFlowDataNEW] (\t\t\t\t[ID], \t\t\t\t[SubID], \t\t\t\t[Value], \t\t\t\t[Edit], "
    "\t\t\t\t[Gen], \t\t\t\t[Feb], \t\t\t\t[Mar], \t\t\t\t[Apr], \t\t\t\t[Mag], \t\t\t\t[Giu], \t\t\t\t[Lug], "
    "\t\t\t\t[Ago], \t\t\t\t[Set], \t\t\t\t[Ott], \t\t\t\t[Nov], \t\t\t\t[Dic]) \t\t\tSELECT [ID], [SubId], "
    "[Value], [Edit], \t\t\t\t[Value] AS [Gen], \t\t\t\t[Value] AS [Feb], \t\t\t\t[Value] AS [Mar], "
    "\t\t\t\t[Value] AS [Apr], \t\t\t\t[Value] AS [Mag], \t\t\t\t[Value] AS [Giu], \t\t\t\t[Value] AS [Lug], "
    "\t\t\t\t[Value] AS [Ago], \t\t\t\t[Value] AS [Set], \t\t\t\t[Value] AS [Ott], \t\t\t\t[Value] AS [Nov], "
    "\t\t\t\t[Value] AS [Dic] \t\t\tFROM [ExtraFlowData];\t\t\t"
    "DROP TABLE [ExtraFlowData];\t\t\t"
    "ALTER TABLE [ExtraFlowDataNEW] RENAME TO [ExtraFlowData];";

// Version 1 to 2: the stored range, read off the sector rows, and the rows too small to matter gone.
// The step is the difference of the two largest azimuths of the last record and month that has
// two: a window over the whole table would subtract the first azimuth of the next record when a
// record has one row, giving a negative step on which every reader would loop.
inline constexpr const char* kRangeOfSectors = "SELECT ABS(MIN([Azimuth])) FROM [BlockageAnglesByExternalSource]";
// Sorted downwards, LEAD pairs each azimuth with the next smaller one of the same record and
// month: 80, 70, 60 gives 80 - 70 = 10. The smallest azimuth of a group has no partner and is
// filtered out. When no group has two rows the query returns no row at all, so the caller needs a
// step of its own for that case.
inline constexpr const char* kStepOfSectors =
    "SELECT [Azimuth] - [NextAzimuth] FROM (SELECT [ID], [SubID], [Month], [Azimuth], LEAD([Azimuth], 1) "
    "OVER(PARTITION BY [ID], [SubID], [Month] ORDER BY [Azimuth] DESC) AS [NextAzimuth] FROM "
    "[BlockageAnglesByExternalSource]) WHERE [NextAzimuth] IS NOT NULL ORDER BY [ID] DESC, [SubID] DESC, [Month] "
    "DESC, [Azimuth] DESC LIMIT 1";
// The three columns are NOT NULL, so a NULL passed on from kRangeOfSectors, which is what it
// yields on an empty sector table, makes this insert fail.
inline constexpr const char* kInsertSettingsOfSectors =
    "INSERT INTO [ShadowSettings] ([AzimuthMinValue], [AzimuthMaxValue], [AzimuthStep]) VALUES ( ?1, ?2, ?3)";
// Must come after the range and step have been read: if the rows at -90 are small and go first,
// the range would be read as 80 instead of 90. Afterwards a missing azimuth no longer marks the
// end of the range; only the settings row tells it. Rows whose Elevation is NULL stay, since the
// comparison is not true for them.
inline constexpr const char* kDeleteSmallSectors = "DELETE FROM [BlockageAnglesByExternalSource] WHERE [Elevation] <= ?1";
// The aggregate returns one row even for an empty table, holding NULL. Otherwise it is the size of
// the smallest azimuth without its sign: -90 gives 90.
inline constexpr const char* kRangeOfExportSectors =
    "SELECT ABS(MIN([Azimuth])) FROM [EXPBlockageAnglesByExternalSource]";
// Read from the export's own sectors, since the two sets of tables can hold different ranges. As
// with the results, no row comes back unless some record has two azimuths in one month.
inline constexpr const char* kStepOfExportSectors =
    "SELECT [Azimuth] - [NextAzimuth] FROM (SELECT [ID], [SubID], [Month], [Azimuth], LEAD([Azimuth], 1) "
    "OVER(PARTITION BY [ID], [SubID], [Month] ORDER BY [Azimuth] DESC) AS [NextAzimuth] FROM "
    "[EXPBlockageAnglesByExternalSource]) WHERE [NextAzimuth] IS NOT NULL ORDER BY [ID] DESC, [SubID] DESC, "
    "[Month] DESC, [Azimuth] DESC LIMIT 1";
// The export range has its own table, so writing it leaves the range of the results as it was.
inline constexpr const char* kInsertExportSettingsOfSectors =
    "INSERT INTO [EXPShadowSettings] ([AzimuthMinValue], [AzimuthMaxValue], [AzimuthStep]) VALUES ( ?1, ?2, ?3)";
// The export's range and step must be read before this runs, for they come from the rows it may
// remove.
inline constexpr const char* kDeleteSmallExportSectors =
    "DELETE FROM [EXPBlockageAnglesByExternalSource] WHERE [Elevation] <= ?1";

// SQLite refuses VACUUM while a transaction is open, so it can only follow the commit. Deleted
// rows and dropped tables leave free pages in the file until it runs.
inline constexpr const char* kVacuum = "VACUUM;";
// Transactions do not nest in SQLite: while this one is open, kCreateScript, kClearResults and
// kClearExport fail at their own BEGIN.
inline constexpr const char* kBegin = "BEGIN TRANSACTION";
// Until this succeeds, the changes made since kBegin can still be undone.
inline constexpr const char* kCommit = "COMMIT TRANSACTION";
// Takes back table changes as well as rows, because SQLite's CREATE, DROP and ALTER are
// transactional; an upgrade that fails halfway can return to the old shape. It is an error when no
// transaction is open.
inline constexpr const char* kRollback = "ROLLBACK TRANSACTION";

// The result tables emptied, as a script of its own and as the first step of a save's transaction.
inline constexpr const char* kClearResults =
    "BEGIN;DELETE FROM [BlockageAnglesByLandscape];DELETE FROM [BlockageAnglesByExternalSource];DELETE FROM "
    "[BlockageAnglesMontly];DELETE FROM [ShadowData];DELETE FROM [ShadowSettings];COMMIT;VACUUM;";
// The same deletes without BEGIN, COMMIT and VACUUM, so a rollback brings the former results back.
// ExtraFlowData is left out on purpose of both texts: it holds the host's own values, which a new
// computation does not produce.
inline constexpr const char* kDeleteResults =
    "DELETE FROM [BlockageAnglesByLandscape];DELETE FROM [BlockageAnglesByExternalSource];DELETE FROM "
    "[BlockageAnglesMontly];DELETE FROM [ShadowData];DELETE FROM [ShadowSettings];";
// Opens and commits its own transaction, then shrinks the file, so it cannot run inside another
// one; kDeleteExport is the form for that. Since the settings row goes too, the next range must be
// inserted, not updated.
inline constexpr const char* kClearExport =
    "BEGIN;DELETE FROM [EXPBlockageAnglesByExternalSource];DELETE FROM [EXPBlockageAnglesMontly];DELETE FROM "
    "[EXPShadowData];DELETE FROM [EXPShadowSettings];COMMIT;VACUUM;";
// The export tables emptied inside a transaction the caller holds.
inline constexpr const char* kDeleteExport =
    "DELETE FROM [EXPBlockageAnglesByExternalSource];DELETE FROM [EXPBlockageAnglesMontly];DELETE FROM "
    "[EXPShadowData];DELETE FROM [EXPShadowSettings];";
// Compares the two-part key as one text: ID 12 with SubID 3 becomes '12-3', and the dash keeps it
// apart from ID 1 with SubID 23. Run it only once the new ShadowData rows are in: against an empty
// ShadowData, NOT IN holds for every row and the host's values would all be deleted.
inline constexpr const char* kDeleteOrphanExtraFlowData =
    "DELETE FROM [ExtraFlowData]\tWHERE printf('%d-%d', [ID], [SubId]) NOT IN (\t\tSELECT printf('%d-%d', [ID], "
    "[SubId]) FROM [ShadowData])";

// Rows of one record.
inline constexpr const char* kInsertShadowData =
    "INSERT INTO [ShadowData]\t([ID]\t, [SubID]\t, [EntityType]\t, [ObservationDirection]\t, "
    "[VerticalProjection])VALUES\t( ?1\t, ?2\t, ?3\t, ?4\t, ?5\t)";
// The external source and horizontal angles go here, one row per month; kInsertShadowData leaves
// its columns of those names NULL. Month 12 is the whole-year row, as in the upgrade.
inline constexpr const char* kInsertMonth =
    "INSERT INTO [BlockageAnglesMontly]\t([ID]\t, [SubID]\t, [Month]\t, [ExternalSource]\t, "
    "[HorizontalProiection])VALUES\t( ?1\t, ?2\t, ?3\t, ?4\t, ?5\t)";
// The azimuth is ?3 and the month ?4, the reverse of their order in the primary key. Both are
// integers, so swapping them when binding would raise no type error.
inline constexpr const char* kInsertSector =
    "INSERT INTO [BlockageAnglesByExternalSource]\t([Id]\t, [SubId]\t, [Azimuth]\t, [Month]\t, [Elevation])VALUES\t( "
    "?1\t, ?2\t, ?3\t, ?4\t, ?5)";
// The landscape table has no SubID: its rows belong to an id as a whole. A count above 0 means
// that id's horizon is already stored, and inserting it again would violate the primary key.
inline constexpr const char* kCountLandscape = "SELECT COUNT(*) FROM [BlockageAnglesByLandscape]WHERE [ID] = ?1";
// One row per value of Esp, under the id that kCountLandscape checks.
inline constexpr const char* kInsertLandscape =
    "INSERT INTO [BlockageAnglesByLandscape]\t([Id]\t, [Esp]\t, [Elevation])VALUES\t( ?1\t, ?2\t, ?3)";

// Nothing in the table limits it to one row; that rests on choosing correctly between
// kUpdateSettings and kInsertSettings.
inline constexpr const char* kSelectSettings = "SELECT [AzimuthMinValue], [AzimuthMaxValue], [AzimuthStep] FROM [ShadowSettings]";
// Has no WHERE, so it overwrites whatever row is there and changes nothing in an empty table, the
// state that kDeleteResults leaves.
inline constexpr const char* kUpdateSettings =
    "UPDATE [ShadowSettings] SET [AzimuthMinValue] = ?1, [AzimuthMaxValue] = ?2, [AzimuthStep] = ?3";
// Parameters are numbered as in kUpdateSettings, so the same binding serves either.
inline constexpr const char* kInsertSettings =
    "INSERT INTO [ShadowSettings] ([AzimuthMinValue], [AzimuthMaxValue], [AzimuthStep]) VALUES ( ?1, ?2, ?3)";
inline constexpr const char* kSelectExportSettings =
    "SELECT [AzimuthMinValue], [AzimuthMaxValue], [AzimuthStep] FROM [EXPShadowSettings]";
inline constexpr const char* kUpdateExportSettings =
    "UPDATE [EXPShadowSettings] SET [AzimuthMinValue] = ?1, [AzimuthMaxValue] = ?2, [AzimuthStep] = ?3";
inline constexpr const char* kInsertExportSettings =
    "INSERT INTO [EXPShadowSettings] ([AzimuthMinValue], [AzimuthMaxValue], [AzimuthStep]) VALUES ( ?1, ?2, ?3)";

// Reads of one record.
inline constexpr const char* kSelectShadowData =
    "SELECT [ID]\t\t, [SubID]\t\t, [EntityType]\t\t, [ObservationDirection]\t\t, [VerticalProjection]FROM "
    "[ShadowData]WHERE [ID]=?1 AND [SubID]=?2";
// Columns are read by position: counted from 0, Value is 2, Edit 3, and Gen to Dic run from 4 to
// 15. Each is one less than its parameter number in the update and insert texts.
inline constexpr const char* kSelectExtraFlowData =
    "SELECT [ID]\t, [SubID]\t, [Value]\t, [Edit]\t, [Gen]\t, [Feb]\t, [Mar]\t, [Apr]\t, [Mag]\t, [Giu]\t, "
    "[Lug]\t, [Ago]\t, [Set]\t, [Ott]\t, [Nov]\t, [Dic]FROM [ExtraFlowData]WHERE [ID]=?1 AND [SubID]=?2";
// Sorted by azimuth alone, so rows of different months come mixed and each must be placed by its
// own Month. Small sectors may have been deleted, so a row's position is not its sector index;
// ShadowAzimuthRange::sectorIndex derives that from the azimuth. The missing space before ORDER is
// harmless, as a parameter number ends at its first non-digit.
inline constexpr const char* kSelectSectors =
    "SELECT [Id]\t, [SubId]\t, [Azimuth]\t, [Month]\t, [Elevation]FROM [BlockageAnglesByExternalSource]WHERE "
    "[ID]=?1 AND [SubID]=?2ORDER BY [Azimuth]";
// The whole-year row, month 12, sorts after months 0 to 11. A record carried over from version 0
// has that row alone.
inline constexpr const char* kSelectMonths =
    "SELECT [ID]\t, [SubID]\t, [Month]\t, [ExternalSource]\t, [HorizontalProiection]FROM "
    "[BlockageAnglesMontly]WHERE [ID]=?1 AND [SubID]=?2ORDER BY [Month]";
// Takes the id only, because the horizon is not divided by SubID; an id without a horizon gives no
// rows.
inline constexpr const char* kSelectLandscape =
    "SELECT [Id]\t, [Esp]\t, [Elevation]FROM [BlockageAnglesByLandscape]WHERE [ID]=?1ORDER BY [Esp]";

// The host's own values of a record.
inline constexpr const char* kUpdateExtraFlowData =
    "UPDATE [ExtraFlowData]\tSET [Value] = ?3,\t\t[Edit] = ?4,\t\t[Gen] = ?5,\t\t[Feb] = ?6,\t\t[Mar] = "
    "?7,\t\t[Apr] = ?8,\t\t[Mag] = ?9,\t\t[Giu] = ?10,\t\t[Lug] = ?11,\t\t[Ago] = ?12,\t\t[Set] = ?13,\t\t[Ott] = "
    "?14,\t\t[Nov] = ?15,\t\t[Dic] = ?16\tWHERE [ID]=?1 AND [SubID]=?2";
// Uses the same sixteen parameter numbers as kUpdateExtraFlowData, so one set of bindings fits
// both: when the update changes no row, this adds it.
inline constexpr const char* kInsertExtraFlowData =
    "INSERT INTO [ExtraFlowData]\t([ID]\t, [SubID]\t, [Value]\t, [Edit]\t, [Gen]\t, [Feb]\t, [Mar]\t, [Apr]\t, "
    "[Mag]\t, [Giu]\t, [Lug]\t, [Ago]\t, [Set]\t, [Ott]\t, [Nov]\t, [Dic])VALUES\t( ?1\t, ?2\t, ?3\t, ?4\t, "
    "?5\t, ?6\t, ?7\t, ?8\t, ?9\t, ?10\t, ?11\t, ?12\t, ?13\t, ?14\t, ?15\t, ?16)";

// The copy the building-data export leaves for the host.
inline constexpr const char* kCountExportShadowData = "SELECT COUNT(*) FROM [EXPShadowData]WHERE [ID]=?1 AND [SubID]=?2";
// HorizontalProiection is not set here and stays NULL; the monthly export rows carry it.
inline constexpr const char* kInsertExportShadowData =
    "INSERT INTO [EXPShadowData]\t([ID]\t, [SubID]\t, [EntityType]\t, [ObservationDirection]\t, "
    "[VerticalProjection])VALUES\t( ?1\t, ?2\t, ?3\t, ?4\t, ?5\t)";
// The export's monthly table has no ExternalSource column, so the horizontal angle is ?4 here but
// ?5 in kInsertMonth.
inline constexpr const char* kInsertExportMonth =
    "INSERT INTO [EXPBlockageAnglesMontly]\t([ID]\t, [SubID]\t, [Month]\t, [HorizontalProiection])VALUES\t( ?1\t, "
    "?2\t, ?3\t, ?4\t)";
// Parameters follow kInsertSector, azimuth before month, so a sector is bound the same way for
// both tables.
inline constexpr const char* kInsertExportSector =
    "INSERT INTO [EXPBlockageAnglesByExternalSource]\t([Id]\t, [SubId]\t, [Azimuth]\t, [Month]\t, "
    "[Elevation])VALUES\t( ?1\t, ?2\t, ?3\t, ?4\t, ?5\t)";

}  // namespace shadow_sql
