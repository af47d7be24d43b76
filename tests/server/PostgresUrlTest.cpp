// What a URL looks like in a message: its password never shows, wherever libpq lets it stand.
#include <gtest/gtest.h>

#include "server/store/postgres/PostgresUrl.h"

TEST(PostgresUrl, OnlyTheTwoUrlFormsAreAccepted) {
    EXPECT_TRUE(IsPostgresUrl("postgresql://host/db"));
    EXPECT_TRUE(IsPostgresUrl("postgres://host/db"));
    for (const char* setting : {"scores.db", "host=localhost password=x dbname=db",
                                "POSTGRESQL://host/db", "postgresql:/host/db", ""}) {
        EXPECT_FALSE(IsPostgresUrl(setting)) << setting;
    }
}

TEST(PostgresUrl, ThePasswordIsMaskedWhereverItIs) {
    const struct {
        const char* Why;
        const char* Url;
        const char* Masked;
    } cases[] = {
        {"user and password", "postgresql://anna:Tanne@db.local:5432/scores",
         "postgresql://anna:***@db.local:5432/scores"},
        {"no password", "postgresql://anna@db.local/scores", "postgresql://anna@db.local/scores"},
        {"no user part; the port's colon is no password", "postgres://db.local:5432/scores",
         "postgres://db.local:5432/scores"},
        {"an empty password stays empty-looking but masked", "postgresql://anna:@h/db",
         "postgresql://anna:***@h/db"},
        {"an '@' inside the password: masked up to the last one", "postgresql://anna:Tan@ne@h/db",
         "postgresql://anna:***@h/db"},
        {"a '/' inside the password", "postgresql://anna:Ta/nne@h/db",
         "postgresql://anna:***@h/db"},
        {"percent-encoded", "postgresql://anna:T%40nne@h/db", "postgresql://anna:***@h/db"},
        {"as a parameter", "postgresql://h/db?sslmode=disable&password=Tanne&x=1",
         "postgresql://h/db?sslmode=disable&password=***&x=1"},
        {"as the only parameter", "postgresql://h/db?password=Tanne",
         "postgresql://h/db?password=***"},
        {"in both places", "postgresql://anna:Tanne@h/db?password=Fichte",
         "postgresql://anna:***@h/db?password=***"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskedUrl(c.Url), c.Masked) << c.Why;
}

TEST(PostgresUrl, MessagesQuotingThePasswordAreCleaned) {
    const std::string url = "postgresql://anna:T%40nne%zz@h/db?password=Fichte";
    // libpq quotes the token it could not decode, or the decoded value.
    EXPECT_EQ(WithoutPasswords("invalid percent-encoded token: \"T%40nne%zz\"", url),
              "invalid percent-encoded token: \"***\"");
    EXPECT_EQ(WithoutPasswords("value T@nne%zz, again T@nne%zz", url), "value ***, again ***");
    EXPECT_EQ(WithoutPasswords("bad value Fichte", url), "bad value ***");
    EXPECT_EQ(WithoutPasswords("nothing secret here", url), "nothing secret here");
}

TEST(PostgresUrl, ThePasswordIsBlankedInPlaceKeepingTheLength) {
    const struct {
        const char* Url;
        const char* Blanked;
    } cases[] = {
        {"postgresql://anna:Tanne@db.local:5432/scores",
         "postgresql://anna:*****@db.local:5432/scores"},
        {"postgresql://anna@db.local/scores", "postgresql://anna@db.local/scores"},
        {"postgres://db.local:5432/scores", "postgres://db.local:5432/scores"},
        {"postgresql://anna:T%40n@ne@h/db", "postgresql://anna:********@h/db"},
        {"postgresql://anna:Tanne@h/db?sslmode=disable&password=Fichte&x=1",
         "postgresql://anna:*****@h/db?sslmode=disable&password=******&x=1"},
        {"scores.sqlite", "scores.sqlite"},
    };
    for (const auto& c : cases) {
        std::string argument = c.Url;
        BlankPasswords(argument.data());
        EXPECT_EQ(argument, c.Blanked) << c.Url;
    }
}
