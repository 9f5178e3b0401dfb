#pragma once

// What a benchmark of the window sets up before its application: the
// offscreen platform unless another one is asked for, and a data folder of
// its own, so that the window's recovery copies never go to the user's.

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class BenchEnvironment
{
public:
    BenchEnvironment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (m_data.isValid())
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    }

    bool isValid() const { return m_data.isValid(); }

private:
    QTemporaryDir m_data;
};
