#include "platform/SingleInstance.h"

#include "platform/ShellTestApplication.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace quenlar;
using namespace quenlar::testing;

TEST(SingleInstance, NameIsMadeSafeForAFileName) {
    EXPECT_EQ(SingleInstance::sanitisedName(QString::fromLatin1(SingleInstance::kInstanceName)),
              QStringLiteral("57D1171D-1a36-0804-8A3A-65ABA2150010"));
}

TEST(SingleInstance, SecondStartAsksTheFirstToShowItself) {
    ShellTestApplication app;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    SingleInstance first(QString::fromLatin1(SingleInstance::kInstanceName), folder.path());
    ASSERT_TRUE(first.isPrimary());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });

    SingleInstance second(QString::fromLatin1(SingleInstance::kInstanceName), folder.path());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(second.requestDelivered());
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return shows == 1; }));

    SingleInstance third(QString::fromLatin1(SingleInstance::kInstanceName), folder.path());
    EXPECT_FALSE(third.isPrimary());
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return shows == 2; }));
}

// A second start learns how the running copy was started, and the running copy how the second
// was; differences are found by setting.
TEST(SingleInstance, BothCopiesLearnHowTheOtherWasStarted) {
    ShellTestApplication app;
    QTemporaryDir folder;
    const QStringList mine{QStringLiteral("--device=hid"), QStringLiteral("--data-dir=/home/ann/k \u97F3")};
    const QStringList theirs{QStringLiteral("--device=hid"), QStringLiteral("--data-dir=/tmp/other")};
    SingleInstance first(QStringLiteral("described"), folder.path(), mine);
    ASSERT_TRUE(first.isPrimary());
    QList<QStringList> requests;
    QObject::connect(&first, &SingleInstance::showRequested, [&](const QStringList &d) { requests << d; });

    SingleInstance second(QStringLiteral("described"), folder.path(), theirs);
    ASSERT_FALSE(second.isPrimary());
    EXPECT_EQ(second.runningDescription(), mine);
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return requests.size() == 1; }))
        << "the running copy heard no request";
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], theirs);
}

TEST(SingleInstance, DifferencesAreNamedBySetting) {
    using D = SingleInstance::Difference;
    const QStringList running{"--device=virtual:/a", "--data-dir=/d", "--trace="};
    EXPECT_TRUE(SingleInstance::differences(running, running).isEmpty());
    EXPECT_EQ(SingleInstance::differences(running, {"--device=hid", "--data-dir=/d", "--trace="}),
              QList<D>{D({"--device", "virtual:/a", "hid"})});
    // A setting only one side has counts as empty on the other; "=" inside a value is kept.
    EXPECT_EQ(SingleInstance::differences(
                  running, {"--device=virtual:/a", "--data-dir=/d", "--trace=/t=1", "--firmware=typing"}),
              (QList<D>{D({"--trace", "", "/t=1"}), D({"--firmware", "", "typing"})}));
}

TEST(SingleInstance, DifferentNamesAndFoldersDoNotMeet) {
    ShellTestApplication app;
    QTemporaryDir one, two;
    SingleInstance a(QStringLiteral("first program"), one.path());
    SingleInstance b(QStringLiteral("second program"), one.path());
    SingleInstance c(QStringLiteral("first program"), two.path());
    EXPECT_TRUE(a.isPrimary());
    EXPECT_TRUE(b.isPrimary());
    EXPECT_TRUE(c.isPrimary());
}

TEST(SingleInstance, NextStartRunsOnceTheFirstHasEnded) {
    ShellTestApplication app;
    QTemporaryDir folder;
    {
        SingleInstance first(QStringLiteral("quenlar test"), folder.path());
        ASSERT_TRUE(first.isPrimary());
    }
    SingleInstance next(QStringLiteral("quenlar test"), folder.path());
    EXPECT_TRUE(next.isPrimary());
    SingleInstance another(QStringLiteral("quenlar test"), folder.path());
    EXPECT_FALSE(another.isPrimary());
    EXPECT_TRUE(another.requestDelivered()) << "the new copy listens where the old one did";
}

TEST(SingleInstance, LeftoverSocketOfACrashedCopyIsReplaced) {
    ShellTestApplication app;
    QTemporaryDir folder;
    // A crashed copy leaves its socket file behind but no lock holder.
    QFile leftover(folder.filePath(QStringLiteral("quenlar-crashed.socket")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance first(QStringLiteral("crashed"), folder.path());
    ASSERT_TRUE(first.isPrimary());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });
    SingleInstance second(QStringLiteral("crashed"), folder.path());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(ShellTestApplication::processEventsUntil([&] { return shows == 1; }));
}
