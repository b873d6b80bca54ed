/*
 * Parses upload targets and checks the name segment: percent-escapes are decoded and composed,
 * while names holding invisible characters get status 400.
 */
#include "boardservice/UploadRequest.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(UploadRequest, NamesComeOutNormalisedAndHiddenCharactersAreRefused)
{
    // %CC%88 decodes to U+0308, a combining diaeresis; with the e before it, it must become the
    // single character U+00EB.
    const UploadRequest decomposed = UploadRequest::Parse("/c/add-pipe/Zoe%CC%88/1/0/x", "c");
    ASSERT_EQ(decomposed.status, 200) << decomposed.problem;
    EXPECT_EQ(decomposed.name, "Zo\u00EB");
    // U+200B is a zero-width space, U+202E a right-to-left override.
    for (const char* target : {"/c/add-pipe/An%E2%80%8Bn/1/0/x", "/c/add-pipe/%E2%80%AEnnA/1/0/x"}) {
        const UploadRequest refused = UploadRequest::Parse(target, "c");
        EXPECT_EQ(refused.status, 400) << target;
        EXPECT_NE(refused.problem.find("format character"), std::string::npos) << refused.problem;
    }
}

} // namespace
} // namespace zv
