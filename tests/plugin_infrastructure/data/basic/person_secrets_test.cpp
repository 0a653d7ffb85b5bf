#include "data/basic/person_secrets.h"

#include "support/await_task.h"

#include <gtest/gtest.h>

namespace {

TEST(PersonSecretsTest, TheProtectedFormNamesItsSchemeCountAndSalt)
{
    const QString first = PersonSecrets::protect(QStringLiteral("1357"));
    const QString second = PersonSecrets::protect(QStringLiteral("1357"));
    const QStringList parts = first.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts[1].toInt(), PersonSecrets::s_iterations);
    EXPECT_FALSE(first.contains(QStringLiteral("1357")));
    // A fresh salt each time: equal PINs do not give equal texts.
    EXPECT_NE(first, second);
    EXPECT_TRUE(awaitTask(PersonSecrets::verify(second, QStringLiteral("1357"))));

    EXPECT_EQ(PersonSecrets::protect(first), first);
    EXPECT_EQ(PersonSecrets::protect(QString()), QString());
}

TEST(PersonSecretsTest, OnlyAWellFormedStoredTextCanMatch)
{
    const QStringList parts = PersonSecrets::protect(QStringLiteral("2468")).split(u'$');
    const auto with = [&parts](int index, const QString &value) {
        QStringList changed = parts;
        changed[index] = value;
        return changed.join(u'$');
    };
    const struct {
        const char *name;
        QString stored;
    } cases[] = {
        {"other scheme", with(0, QStringLiteral("pbkdf2-sha1"))},
        // A peer could send a count that would stall the terminal.
        {"count beyond reason", with(1, QStringLiteral("2000000000"))},
        {"no count", with(1, QString())},
        {"salt not Base64", with(2, QStringLiteral("***"))},
        {"short digest", with(3, QStringLiteral("AAAA"))},
        {"missing part", parts.mid(0, 3).join(u'$')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PersonSecrets::isProtected(c.stored));
        EXPECT_FALSE(awaitTask(PersonSecrets::verify(c.stored, QStringLiteral("2468"))));
    }
    // A lower count is still a valid form, so it is not taken for a clear value.
    EXPECT_TRUE(PersonSecrets::isProtected(with(1, QStringLiteral("1000"))));
}

TEST(PersonSecretsTest, AListIsProtectedOnAWorkerAndEmptyValuesStayEmpty)
{
    PersonBrief withSecrets;
    withSecrets.personCode = QStringLiteral("p1");
    withSecrets.pinPassWord = QStringLiteral("1357");
    withSecrets.attendancePwd = QStringLiteral("att");
    PersonBrief withoutSecrets;
    withoutSecrets.personCode = QStringLiteral("p2");
    withoutSecrets.pinPassWord = QString();

    const QList<PersonBrief> persons =
        awaitTask(PersonSecrets::protectPersons({withSecrets, withoutSecrets}));
    ASSERT_EQ(persons.size(), 2);
    EXPECT_TRUE(PersonSecrets::isProtected(persons[0].pinPassWord.value_or(QString())));
    EXPECT_TRUE(PersonSecrets::isProtected(persons[0].attendancePwd.value_or(QString())));
    EXPECT_EQ(persons[1].pinPassWord, QString());
    EXPECT_FALSE(persons[1].attendancePwd.has_value());
    EXPECT_TRUE(awaitTask(PersonSecrets::verify(*persons[0].attendancePwd, QStringLiteral("att"))));
    EXPECT_FALSE(
        awaitTask(PersonSecrets::verify(*persons[0].attendancePwd, QStringLiteral("1357"))));
}

} // namespace
