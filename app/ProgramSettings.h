#pragma once

#include "app/SettingsStore.h"
#include "pathmodel/Vertex3D.h"

#include <QString>

// What the program remembers from one run to the next: the last used file
// paths, the tool-change location and the rapid-move height. Read once when
// constructed, written once when destroyed; in between every change lives in
// memory only.
class ProgramSettings
{
public:
    // The current user's settings.
    ProgramSettings();
    // The settings kept in the given store.
    explicit ProgramSettings(const SettingsStore& store);
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    QString projectFile() const { return projectFile_; }
    void setProjectFile(const QString& path) { projectFile_ = path; }
    QString dxfFile() const { return dxfFile_; }
    void setDxfFile(const QString& path) { dxfFile_ = path; }
    // The dialect: 0 Plain, 1 MACH3, 2 EMC2; any other number is taken as 0.
    QString ncFile(int dialect) const;
    void setNcFile(const QString& path, int dialect);
    Vertex3D toolChangeLocation() const { return toolChangeLocation_; }
    void setToolChangeLocation(const Vertex3D& location) { toolChangeLocation_ = location; }
    double g00Height() const { return g00Height_; }
    void setG00Height(double height) { g00Height_ = height; }

    // Reads the stored values; a store that holds nothing yet is created
    // with the current values.
    bool load();
    bool save();
    bool createKey();

    static constexpr double kDefaultG00Height = 1.0;

private:
    QString projectFile_;
    QString dxfFile_;
    QString ncFiles_[3];
    Vertex3D toolChangeLocation_;
    double g00Height_ = kDefaultG00Height;
    SettingsStore store_;
};
