#include "support/fixturefolder.h"

#include <QFile>

#include <gtest/gtest.h>

FixtureFolder::FixtureFolder() {
    EXPECT_TRUE(dir_.isValid()) << dir_.errorString().toStdString();
}

QString FixtureFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}
