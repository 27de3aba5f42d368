#pragma once

// Numbers of the texts of the site commands: backup, restore and migrate.
namespace siteText {

enum : int {
    BackupWritten = 680,
    BackupSqliteOnly = 681,
    ArchiveNotWritten = 682,
    ServerRunning = 683,
    FolderHasData = 684,
    ArchiveDamaged = 685,
    Restored = 686,
    TargetNotEmpty = 687,
    Migrated = 688,
    TableDiffers = 689,
    SameDatabase = 690,
    NoDatabaseFile = 691,
};

} // namespace siteText
