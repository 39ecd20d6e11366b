// Question drawing, texts, expected answers, marking, and what Start refuses.
#include "numbrook/game/question.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "numbrook/game/playability.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/screens/game_options.hpp"
#include "numbrook/seams/fast_draws.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

// The shown question uses this sign, while question_str writes a plain slash, so tests on the two
// texts need different expected strings.
constexpr const char* kDiv = "\xc3\xb7";  // ÷

// The three division settings, in this order: CheckNum1IsGreaterNum2, CheckNum2IsGreaterNum1,
// CheckAnsIs1.
struct Checks {
    bool n1_ge_n2, n2_ge_n1, ans_is_1;
};

// Counts m through the eight on/off combinations, one bit per setting in the field order of
// Checks. For example m = 5 is binary 101 and gives {true, false, true}, the combination the tests
// below expect of the default settings.
std::vector<Checks> all_checks() {
    std::vector<Checks> out;
    for (int m = 0; m < 8; ++m) out.push_back({(m & 1) != 0, (m & 2) != 0, (m & 4) != 0});
    return out;
}

// Each bool is promoted to int and printed as a digit, so {true, false, true} reads "checks 101"
// in a failure message.
std::string describe(const Checks& c) {
    return "checks " + std::to_string(c.n1_ge_n2) + std::to_string(c.n2_ge_n1) +
           std::to_string(c.ans_is_1);
}

// The allowed Normal divisions, written out plainly from the rules.
bool allowed_division(const Whole& n1, const Whole& n2, const Checks& c) {
    // Must come before the remainder and the quotient, because GMP aborts on a zero divisor.
    if (n2 == 0) return false;
    // With both order settings on, this line and the next leave only n1 == n2. If ans_is_1 is on
    // too, the last test removes those pairs as well and nothing is allowed.
    if (c.n2_ge_n1 && n1 > n2) return false;
    if (c.n1_ge_n2 && n1 < n2) return false;
    // Bars only positive 1, on either side. A divisor or dividend of -1 passes, so -1 / -1 is
    // allowed when ans_is_1 is off.
    if (n1 == 1 || n2 == 1) return false;
    // Only a zero remainder matters, so its sign for negative operands plays no part. A dividend
    // of 0 passes with any divisor that gets this far.
    if (Whole(n1 % n2) != 0) return false;
    Whole q = n1 / n2;
    // The limit is on the size of the quotient, so it cuts off large negative quotients as well as
    // large positive ones.
    if (abs(q) >= Whole("10000000000000000")) return false;
    return !(c.ans_is_1 && q == 1);
}

// Tries every ordered pair in the range, which makes it a check independent of how the generator
// draws. The work grows with the square of the range, so keep the ranges small. From 0 to 10 with
// {true, false, true} it finds eight pairs, from 4 / 2 to 10 / 5.
std::vector<std::pair<long, long>> allowed_pairs(long lo, long hi, const Checks& c) {
    std::vector<std::pair<long, long>> out;
    for (long a = lo; a <= hi; ++a)
        for (long b = lo; b <= hi; ++b)
            if (allowed_division(a, b, c)) out.emplace_back(a, b);
    return out;
}

// A configuration, settings and a seeded source that a generator draws from.
struct Table {
    // The seed is fixed by default, so a run repeats the same draws. Generators made from a Table
    // go on reading its config and its random source, so the Table must outlive them.
    explicit Table(unsigned long seed = 7) : random(seed) {}

    // May also be called after make: the generator draws its next question from the new range.
    void range(const Whole& lo, const Whole& hi) {
        config.ran_num1 = lo;
        config.ran_num2 = hi;
    }
    void flags(const char* add, const char* sub, const char* mul, const char* div) {
        config.add_key = add;
        config.minus_key = sub;
        config.muti_key = mul;
        config.div_key = div;
    }
    // Call this before make, which works out the division rules from the settings when it builds
    // the generator.
    void checks(const Checks& c) {
        setting.value[position(SettingKey::CheckNum1IsGreaterNum2)] = c.n1_ge_n2;
        setting.value[position(SettingKey::CheckNum2IsGreaterNum1)] = c.n2_ge_n1;
        setting.value[position(SettingKey::CheckAnsIs1)] = c.ans_is_1;
    }
    // A generator for the current configuration, in the given mode, drawing from source
    // (by default the seeded one).
    Gen_qna make(const char* mode = "0", Random* source = nullptr) {
        // Refilled on each call from the current flags, so flags must be set first. It is a member
        // and not a local, so the list is still there after make returns.
        ops = enabled_operations(config);
        Gen_qna g(DrawContext{config, ops, division_rules(setting), source ? *source : random});
        // The constructor has already drawn two operands and an operation by this point, whatever
        // the mode. A script meant for a question must therefore be set after make, or the
        // constructor would use it up.
        g.set_options(std::string(mode) == "1");
        return g;
    }

    GameConfig config;
    Settings setting = default_settings("/x");
    std::vector<Operation> ops;
    // Serves the scripted values first, from the front of each list, and goes on with seeded draws
    // once a list is empty.
    SeededRandom random;
};

// One round as the round loop plays it: the question shown and its expected answer.
std::pair<std::string, std::string> play(Gen_qna& g) {
    const Question& q = g.re_random();
    return {q.text, q.answer_text};
}

// The line Start prints for a configuration, or "" when it can be played.
std::string unplayable_reason(const GameConfig& config, const Settings& setting) {
    const Unplayable why = check_playable(config, division_rules(setting));
    return why == Unplayable::None ? "" : unplayable_message(why);
}

TEST(QuestionOperations, EnabledInFixedOrderOnlyForTheTextOne) {
    GameConfig c;
    c.add_key = "y";
    c.minus_key = "1";
    c.muti_key = "0";
    c.div_key = "1";
    // Only the exact text "1" enables an operation, so "y" counts as off. The order matters
    // because a drawn index is a position in this list: here index 1 means Div, while with all
    // four enabled it means Sub.
    EXPECT_EQ(enabled_operations(c), (std::vector<Operation>{Operation::Sub, Operation::Div}));
    c.add_key = "1";
    c.muti_key = "1";
    EXPECT_EQ(enabled_operations(c), (std::vector<Operation>{Operation::Add, Operation::Sub,
                                                             Operation::Mul, Operation::Div}));
}

TEST(QuestionDraws, ConstructionDrawsTwoOperandsThenAnOperationAndNoText) {
    Table s;
    s.flags("1", "1", "1", "1");
    // Set before make on purpose, unlike in the other tests, because the constructor's own draws
    // are what is tested. Index 1 of the four enabled operations is Sub.
    s.random.scripted_wholes = {3, 8};
    s.random.scripted_indexes = {1};
    Gen_qna g = s.make();
    EXPECT_EQ(g.n1(), 3);
    EXPECT_EQ(g.n2(), 8);
    EXPECT_EQ(g.oper(), Operation::Sub);
    EXPECT_EQ(g.question_str(), "");
    // Empty lists show that the constructor took both operands and the operation and left nothing
    // for the first question.
    EXPECT_TRUE(s.random.scripted_wholes.empty());
    EXPECT_TRUE(s.random.scripted_indexes.empty());
}

TEST(QuestionDraws, OperandsStayInTheRangeAndReachBothBounds) {
    Table s;
    s.range(-3, 2);
    // Division stays off, so no operand is replaced and no question is drawn again for a zero
    // divisor. What is seen is the plain draw.
    s.flags("1", "1", "1", "0");
    // Bracket mode, because only there is the third operand part of the question.
    Gen_qna g = s.make("1");
    std::set<long> seen;
    // 400 rounds give 1200 operands over six numbers, so each number is expected about 200 times
    // and a bound that is never reached would show.
    for (int i = 0; i < 400; ++i) {
        g.re_random();
        for (const Whole* w : {&g.n1(), &g.n2(), &g.n3()}) {
            ASSERT_TRUE(*w >= -3 && *w <= 2) << g.question_str();
            seen.insert(w->get_si());
        }
    }
    EXPECT_EQ(seen, (std::set<long>{-3, -2, -1, 0, 1, 2}));
}

TEST(QuestionDraws, ANewRangeIsDrawnFromAtOnceByTheRealSource) {
    // The real source is given the span of the range with each draw: a changed range must
    // change it too.
    Table s;
    const Whole e30("1000000000000000000000000000000"), e40 = e30 * Whole("10000000000");
    s.range(1, e30);
    s.flags("1", "1", "1", "0");
    SystemRandom real(23);
    Gen_qna g = s.make("0", &real);
    for (int i = 0; i < 20; ++i) g.re_random();
    // The new range is about 1.2 * 10^21 wide, the old one about 10^30. An offset drawn with the
    // old span and added to the new lower bound would almost surely land above hi.
    const Whole lo = e40, hi = e40 + (Whole(1) << 70);
    s.range(lo, hi);
    for (const char* mode : {"0", "1"}) {
        // The same generator is kept across the range change and the mode change. Building a new
        // one would hide a span remembered from the old range.
        g.set_options(std::string(mode) == "1");
        for (int i = 0; i < 200; ++i) {
            g.re_random();
            for (const Whole* w : {&g.n1(), &g.n2()})
                ASSERT_TRUE(*w >= lo && *w <= hi) << g.question_str();
        }
    }
}

// The real source, with its fast draws, counting the calls of between.
class CountingSource : public Random {
  public:
    explicit CountingSource(std::uint64_t seed) : real_(seed) {}
    Whole between(const Whole& lo, const Whole& hi) override {
        ++betweens;
        return real_.between(lo, hi);
    }
    // Not counted, since choosing an operation or a bracket place is no draw from the number
    // range.
    std::size_t index(std::size_t n) override { return real_.index(n); }
    // Hands out the inner source's fast draws, so numbers drawn through them bypass between and
    // leave the count alone. They belong to real_ and live only as long as this object.
    FastDraws* fast_draws() override { return real_.fast_draws(); }

    int betweens = 0;

  private:
    SystemRandom real_;
};

TEST(QuestionDraws, ASourceWithFastDrawsIsAskedForThemAlone) {
    // Past one limb, where long divisors are drawn in digit groups, in both modes: after the
    // generator's first operands, between is never called.
    const Whole e30("1000000000000000000000000000000");
    for (const char* mode : {"0", "1"}) {
        Table s;
        s.range(-e30, e30);
        s.flags("1", "1", "1", "1");
        CountingSource source(29);
        Gen_qna g = s.make(mode, &source);
        // The baseline is taken after construction, because the first operands may go through
        // between. Only calls made while playing must be absent.
        const int at_start = source.betweens;
        for (int i = 0; i < 300; ++i) play(g);
        EXPECT_EQ(source.betweens, at_start) << "mode " << mode;
    }
}

TEST(QuestionDraws, RangeOfOneNumberGivesThatNumberEverywhere) {
    Table s;
    s.range(4, 4);
    s.flags("1", "1", "1", "1");
    s.checks({true, false, false});  // 4 / 4 = 1 must be allowed
    Gen_qna normal = s.make("0");
    for (int i = 0; i < 50; ++i) {
        play(normal);
        EXPECT_EQ(normal.n1(), 4);
        EXPECT_EQ(normal.n2(), 4);
    }
    // With 4 everywhere, a question such as 4 / (4 - 4) divides by zero and has to be drawn again.
    // The loop shows that the redraws keep to the range too.
    Gen_qna bracket = s.make("1");
    for (int i = 0; i < 50; ++i) {
        play(bracket);
        EXPECT_EQ(bracket.n1(), 4);
        EXPECT_EQ(bracket.n2(), 4);
        EXPECT_EQ(bracket.n3(), 4);
    }
}

TEST(QuestionNormal, QuestionTextsAndAnswers) {
    struct Case {
        long n1, n2;
        // Position in the enabled operations. All four are on here, so 0 to 3 stand for add,
        // subtract, multiply and divide.
        std::size_t op;
        std::string sign_form, shown, answer;
    };
    const std::string d = kDiv;
    // sign_form is the text of question_str, with * and /, and shown is what the player sees, with
    // x and the division sign. The divisions 6 / -3 and 0 / -3 pass the default rules because the
    // dividend is not below the divisor. 0 / -3 answers "0" here, while a real result in bracket
    // mode can be "-0.0".
    const std::vector<Case> cases = {
        {7, 5, 0, "7 + 5", "7 + 5 = ?? ", "12"},
        {3, 8, 1, "3 - 8", "3 - 8 = ?? ", "-5"},
        {-3, -5, 1, "-3 - -5", "-3 - -5 = ?? ", "2"},
        {-4, 6, 2, "-4 * 6", "-4 x 6 = ?? ", "-24"},
        {8, 4, 3, "8 / 4", "8 " + d + " 4 = ?? ", "2"},
        {6, -3, 3, "6 / -3", "6 " + d + " -3 = ?? ", "-2"},
        {0, -3, 3, "0 / -3", "0 " + d + " -3 = ?? ", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign_form);
        Table s;
        s.range(-10, 10);
        s.flags("1", "1", "1", "1");
        Gen_qna g = s.make();
        s.random.scripted_wholes = {c.n1, c.n2};
        s.random.scripted_indexes = {c.op};
        g.re_random();
        EXPECT_EQ(g.question_str(), c.sign_form);
        const Num& a = g.question().answer;
        // Normal answers are whole numbers even for division, so their texts never carry a decimal
        // point.
        EXPECT_TRUE(std::holds_alternative<Whole>(a));
        EXPECT_EQ(g.question().answer_text, c.answer);
        EXPECT_EQ(g.question().text, c.shown);
        EXPECT_EQ(g.check(c.answer), 1);
    }
}

TEST(QuestionNormal, WholeResultsStayExactAtAnySize) {
    Table s;
    const Whole big("123456789012345678901234567890");
    s.range(-big, big);
    s.flags("1", "1", "1", "0");
    Gen_qna g = s.make();
    // Index 2 is Mul. The product has 59 digits, far more than the roughly 17 a double can hold,
    // so any step through floating point would change the text.
    s.random.scripted_wholes = {big, big - 1};
    s.random.scripted_indexes = {2};
    g.re_random();
    EXPECT_EQ(g.question().answer_text,
              "15241578753238836750495351562412741998489559520973784484210");
}

TEST(QuestionCheck, ComparesTextsExactly) {
    Table s;
    s.flags("1", "0", "0", "0");
    Gen_qna g = s.make();
    s.random.scripted_wholes = {7, 5};
    s.random.scripted_indexes = {0};
    g.re_random();
    // The check compares characters and not values: a space, a leading zero, a plus sign or a
    // decimal part turns a numerically right answer into a wrong one.
    const std::vector<std::pair<std::string, int>> lines = {
        {"12", 1}, {"12 ", 0}, {" 12", 0}, {"012", 0}, {"+12", 0}, {"12.0", 0}, {"", 0}, {"1 2", 0},
    };
    for (const auto& [line, mark] : lines) EXPECT_EQ(g.check(line), mark) << "'" << line << "'";

    // A real answer 3.0 takes only its own text.
    s.flags("1", "1", "1", "1");
    Gen_qna b = s.make("1");
    s.random.scripted_wholes = {9, 1, 2};
    // Bracket mode draws three indexes: first operation, second operation, bracket place. Here
    // they are Div, Add and place 1, which puts the brackets around the last two operands: 9 / (1
    // + 2). Any division makes the answer real, hence "3.0".
    s.random.scripted_indexes = {3, 0, 1};
    b.re_random();
    EXPECT_EQ(b.question().answer_text, "3.0");
    EXPECT_EQ(b.check("3.0"), 1);
    EXPECT_EQ(b.check("3"), 0);
    EXPECT_EQ(b.check("3.00"), 0);
}

TEST(QuestionNormal, AnswerAndCheckAgainChangeNothing) {
    Table s;
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make();
    s.random.scripted_wholes = {7, 3};  // not a whole quotient: settled by a fresh draw
    s.random.scripted_indexes = {0};
    g.re_random();
    const std::string first = g.question().answer_text;
    const std::string shown = g.question().text;
    // Copies, because n1 and n2 return references into the generator. Comparing a reference with
    // itself would pass even if the operands had changed.
    const Whole n1 = g.n1(), n2 = g.n2();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.question().answer_text, first);
        EXPECT_EQ(g.question().text, shown);
        EXPECT_EQ(g.check(first), 1);
        EXPECT_EQ(g.n1(), n1);
        EXPECT_EQ(g.n2(), n2);
    }
}

TEST(QuestionDivision, DefaultRangeGivesOnlyTheEightQuestions) {
    Table s;
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make();
    const std::string d = std::string(" ") + kDiv + " ";
    // With the defaults the quotient must be at least 2 and the divisor at least 2. That drops 0 /
    // 2 and 3 / 9 for the smaller dividend, 4 / 1 for the divisor and 5 / 5 for the quotient.
    const std::map<std::string, std::string> expected = {
        {"4" + d + "2 = ?? ", "2"},  {"6" + d + "2 = ?? ", "3"},  {"8" + d + "2 = ?? ", "4"},
        {"10" + d + "2 = ?? ", "5"}, {"6" + d + "3 = ?? ", "2"},  {"9" + d + "3 = ?? ", "3"},
        {"8" + d + "4 = ?? ", "2"},  {"10" + d + "5 = ?? ", "2"},
    };
    std::map<std::string, int> seen;
    for (int i = 0; i < 2000; ++i) {
        auto [question, answer] = play(g);
        auto it = expected.find(question);
        // Must stop the test here, since the next line reads through the iterator.
        ASSERT_NE(it, expected.end()) << question;
        EXPECT_EQ(answer, it->second);
        ++seen[question];
    }
    // Every key in seen was found in expected, so equal sizes mean that each of the eight came up.
    // With 2000 draws each is expected about 250 times.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(QuestionDivision, KeepsAnAllowedDrawAndReplacesAnotherWithTheOperandsOfTheAnswer) {
    Table s;
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make();
    // Draws that already satisfy the default rules: the question must show exactly the scripted
    // operands.
    for (const auto& [a, b] : std::vector<std::pair<long, long>>{{9, 3}, {4, 2}, {10, 5}, {8, 4}}) {
        s.random.scripted_wholes = {a, b};
        s.random.scripted_indexes = {0};
        EXPECT_EQ(play(g).first,
                  std::to_string(a) + " " + kDiv + " " + std::to_string(b) + " = ?? ");
    }

    // Each pair breaks a default rule: 7 / 3 leaves a remainder, 3 / 9 has the smaller dividend, 5
    // / 0 has no quotient, 1 / 1 and 4 / 1 divide by 1, and 5 / 5 gives 1.
    for (const auto& [a, b] :
         std::vector<std::pair<long, long>>{{7, 3}, {3, 9}, {5, 0}, {1, 1}, {4, 1}, {5, 5}}) {
        s.random.scripted_wholes = {a, b};
        s.random.scripted_indexes = {0};
        auto [question, answer] = play(g);
        EXPECT_NE(question, std::to_string(a) + " " + kDiv + " " + std::to_string(b) + " = ?? ");
        EXPECT_TRUE(allowed_division(g.n1(), g.n2(), {true, false, true})) << question;
        // After a replacement the operands, both texts and the answer must all describe the new
        // pair. An operand left over from the scripted draw would show up here.
        EXPECT_EQ(g.question_str(), whole_text(g.n1()) + " / " + whole_text(g.n2()));
        EXPECT_EQ(answer, whole_text(Whole(g.n1() / g.n2())));
    }
}

TEST(QuestionDivision, ExactAboveTwoToThe53) {
    // (2^60 + 1) / 1024 is 2^50 as a double, but not a whole quotient.
    const Whole top = (Whole(1) << 60) + 1;
    Table s;
    s.range(1024, top);
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make();
    s.random.scripted_wholes = {top, 1024};
    s.random.scripted_indexes = {0};
    // Only the first round uses the scripted pair, which must be replaced. The other 299 draw from
    // the seeded source over the same wide range.
    for (int i = 0; i < 300; ++i) {
        auto [question, answer] = play(g);
        EXPECT_NE(g.question_str(), "1152921504606846977 / 1024");
        ASSERT_EQ(Whole(g.n1() % g.n2()), 0) << g.question_str();
        EXPECT_EQ(Whole(g.n1() / g.n2()) * g.n2(), g.n1());
        EXPECT_EQ(answer, whole_text(Whole(g.n1() / g.n2())));
    }
}

TEST(QuestionDivision, HugeRangesGiveAllowedPairs) {
    const Whole e30("1000000000000000000000000000000");
    Whole e100, e700;  // the last one beyond the digit groups' size
    mpz_ui_pow_ui(e100.get_mpz_t(), 10, 100);
    mpz_ui_pow_ui(e700.get_mpz_t(), 10, 700);
    // Covers ranges that are positive, negative, spread over zero, and cut short on one side,
    // since the signs decide which quotients the order settings allow.
    const std::vector<std::pair<Whole, Whole>> ranges = {
        {1, e30},  {-e30, e30}, {e30, 3 * e30}, {-3 * e30, -e30},
        {-e30, 5}, {-7, e30},   {-e100, e100},  {-e700, e700}};
    // The seeded source draws long divisors through their numbers, the real one directly in
    // digit groups.
    SystemRandom real(17);
    // The real source is shared by all combinations, so each one continues the sequence where the
    // last stopped. Adding or moving a range changes the draws of those after it. A null source
    // makes Table use its own seeded one, fresh each time.
    for (const auto& [lo, hi] : ranges) {
        for (const Checks& c : all_checks()) {
            for (Random* source : {static_cast<Random*>(nullptr), static_cast<Random*>(&real)}) {
                SCOPED_TRACE(whole_text(lo) + " to " + whole_text(hi) + ", " + describe(c) +
                             (source ? ", real source" : ""));
                Table s;
                s.range(lo, hi);
                s.flags("0", "0", "0", "1");
                s.checks(c);
                // Some combinations allow no pair. From -3 * 10^30 to -10^30 with the first number
                // not below the second, only the quotient 1 is left, and CheckAnsIs1 bars that.
                if (!unplayable_reason(s.config, s.setting).empty()) continue;
                Gen_qna g = s.make("0", source);
                for (int i = 0; i < 200; ++i) {
                    auto [question, answer] = play(g);
                    ASSERT_TRUE(g.n1() >= lo && g.n1() <= hi && g.n2() >= lo && g.n2() <= hi)
                        << g.question_str();
                    ASSERT_TRUE(allowed_division(g.n1(), g.n2(), c)) << g.question_str();
                    // The texts agree with GMP's conversion of the operands and the quotient.
                    ASSERT_EQ(g.question_str(), g.n1().get_str() + " / " + g.n2().get_str());
                    ASSERT_EQ(question,
                              g.n1().get_str() + " " + kDiv + " " + g.n2().get_str() + " = ?? ");
                    ASSERT_EQ(answer, Whole(g.n1() / g.n2()).get_str());
                }
            }
        }
    }
}

TEST(QuestionDivision, NarrowHugeRangeGivesQuotientTwoAndOnceThree) {
    // From 10^30 to 3 * 10^30 with the defaults only the quotients 2 and 3 fit, and 3 only as
    // (3 * 10^30) / 10^30.
    const Whole e30("1000000000000000000000000000000");
    Table s;
    s.range(e30, 3 * e30);
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make();
    for (int i = 0; i < 200; ++i) {
        auto [question, answer] = play(g);
        // The quotient 2 takes any divisor from 10^30 to 1.5 * 10^30, about 5 * 10^29 pairs,
        // against a single pair for 3. In 200 uniform draws the 3 is practically never seen.
        ASSERT_EQ(answer, "2") << g.question_str();
        EXPECT_TRUE(g.n2() >= e30 && 2 * g.n2() <= 3 * e30);
    }
}

// Pearson's chi-square of the counts against equal shares; the bound is far in the tail.
void expect_uniform(const std::map<std::pair<long, long>, long>& counts, std::size_t cells,
                    long draws) {
    // cells must not be zero, so callers leave out settings that allow no pair.
    const double expected = static_cast<double>(draws) / static_cast<double>(cells);
    double chi2 = 0;
    for (const auto& [pair, n] : counts) {
        const double diff = static_cast<double>(n) - expected;
        chi2 += diff * diff / expected;
    }
    // A missing cell has the count 0 and adds (0 - expected)^2 / expected, which is expected
    // itself. The subtraction is unsigned, so counts must hold no pair outside the allowed ones.
    chi2 += expected * static_cast<double>(cells - counts.size());  // cells never drawn
    const double df = static_cast<double>(cells) - 1;
    // Chi-square has the mean df and the variance 2 * df, so the bound is six standard deviations
    // above the mean, with 10 more for very few cells. For eight cells df is 7 and the bound about
    // 39.4. For one cell both df and chi2 are 0.
    EXPECT_LT(chi2, df + 6 * std::sqrt(2 * df) + 10) << "cells " << cells;
}

TEST(QuestionDivision, UniformOverTheAllowedPairs) {
    const std::vector<std::pair<long, long>> ranges = {{0, 10},  {-6, 12}, {-30, 40},
                                                       {-9, -1}, {-1, 1},  {2, 60}};
    for (const auto& [lo, hi] : ranges) {
        for (const Checks& c : all_checks()) {
            SCOPED_TRACE(std::to_string(lo) + " to " + std::to_string(hi) + ", " + describe(c));
            const auto pairs = allowed_pairs(lo, hi, c);
            if (pairs.empty()) continue;
            const std::set<std::pair<long, long>> allowed(pairs.begin(), pairs.end());
            // Gives each range its own repeatable seed. For -30 to 40 the sum is -890; the cast
            // wraps around, and adding 1000 brings it back to 110.
            Table s(1000 + static_cast<unsigned long>(lo * 31 + hi));
            s.range(lo, hi);
            s.flags("0", "0", "0", "1");
            s.checks(c);
            Gen_qna g = s.make();
            // Expects at least 40 draws for each pair, enough for the chi-square estimate to hold.
            // Eight pairs get the minimum of 3000 draws, 375 each.
            const long draws = std::max<long>(3000, 40 * static_cast<long>(pairs.size()));
            std::map<std::pair<long, long>, long> counts;
            for (long i = 0; i < draws; ++i) {
                play(g);
                const std::pair<long, long> p{g.n1().get_si(), g.n2().get_si()};
                // Checked before counting, which keeps counts within the allowed pairs as
                // expect_uniform needs.
                ASSERT_TRUE(allowed.count(p)) << g.question_str();
                ++counts[p];
            }
            expect_uniform(counts, pairs.size(), draws);
        }
    }
}

TEST(QuestionDivision, UniformWhenAlmostEveryFirstDrawIsReplaced) {
    // Over 1 to 400 few random pairs divide exactly, so nearly every question comes from the
    // direct draw; the quotients must still follow the exact counts of the allowed pairs.
    const Checks c{true, false, true};
    const auto pairs = allowed_pairs(1, 400, c);
    std::map<long, long> per_quotient;
    // The shares are far from equal. The quotient 2 has the divisors 2 to 200 and so 199 pairs,
    // while 200 has only 400 / 2. Choosing the quotient uniformly first would fail this test.
    for (const auto& [a, b] : pairs) ++per_quotient[a / b];
    Table s(99);
    s.range(1, 400);
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make();
    const long draws = 60000;
    std::map<long, long> seen;
    for (long i = 0; i < draws; ++i) {
        play(g);
        ASSERT_TRUE(allowed_division(g.n1(), g.n2(), c)) << g.question_str();
        ++seen[Whole(g.n1() / g.n2()).get_si()];
    }
    double chi2 = 0;
    for (const auto& [q, n] : per_quotient) {
        const double expected =
            static_cast<double>(draws) * static_cast<double>(n) / static_cast<double>(pairs.size());
        // seen[q] inserts a zero for a quotient that was never drawn, so it still adds its full
        // share to the sum.
        const double diff = static_cast<double>(seen[q]) - expected;
        chi2 += diff * diff / expected;
    }
    const double df = static_cast<double>(per_quotient.size()) - 1;
    EXPECT_LT(chi2, df + 6 * std::sqrt(2 * df) + 10);
}

// A configuration with the operations of mask (bit 0 add .. bit 3 div) and the given mode.
GameConfig config_of(long lo, long hi, int mask, const char* mode) {
    // The shift binds tighter than the &, so this reads one bit. Mask 9, binary 1001, enables add
    // and div.
    auto flag = [mask](int bit) { return std::string((mask >> bit & 1) ? "1" : "0"); };
    // The fields are given by position: rounds, bounds, the four operation flags, mode. Swapping
    // two text fields in GameConfig would still compile and silently change what the tests
    // configure.
    return GameConfig{Whole(10), Whole(lo), Whole(hi), flag(0),
                      flag(1),   flag(2),   flag(3),   std::string(mode)};
}

TEST(QuestionUnplayable, DivisionRefusedExactlyWhenNoPairFits) {
    const std::string refusal =
        "[Error] No division question fits this number range and the division settings.";
    for (const Checks& c : all_checks()) {
        Table s;
        s.checks(c);
        for (long lo = -8; lo <= 8; ++lo) {
            for (long hi = lo; hi <= 8; ++hi) {
                // The expected verdict comes from trying all pairs, so the playability check is
                // held to a full count for each of the 153 ranges under each combination.
                const bool none = allowed_pairs(lo, hi, c).empty();
                EXPECT_EQ(unplayable_reason(config_of(lo, hi, 8, "0"), s.setting),
                          none ? refusal : "")
                    << lo << " to " << hi << ", " << describe(c);
                // Bracket mode and other operations do not depend on the division rules.
                EXPECT_EQ(unplayable_reason(config_of(lo, hi, 8, "1"), s.setting) == "",
                          lo != 0 || hi != 0);
            }
        }
    }
}

TEST(QuestionUnplayable, NamedCases) {
    const Whole e30("1000000000000000000000000000000");
    const std::string division =
        "[Error] No division question fits this number range and the division settings.";
    struct Case {
        Whole lo, hi;
        Checks checks;
        std::string reason;
    };
    // Many cases sit on an edge. From 10^30 to 10^30 + 5 only n / n fits, so CheckAnsIs1 alone
    // decides. From 10^30 to 2 * 10^30 exactly one pair gives 2, and lowering the upper bound by
    // one removes it. Between -10 and -1 the quotient can exceed 1 only when the dividend is the
    // lower number, as in -10 / -5.
    const std::vector<Case> cases = {
        {0, 10, {true, false, true}, ""},
        {0, 1, {false, false, false}, division},
        {4, 4, {false, false, true}, division},
        {4, 4, {true, true, false}, ""},
        {-10, -1, {true, false, true}, division},
        {-10, -1, {false, true, true}, ""},
        {0, 10, {true, true, true}, division},
        {e30, e30 + 5, {true, false, true}, division},
        {e30, e30 + 5, {true, false, false}, ""},
        {e30, 2 * e30, {true, false, true}, ""},
        {e30, 2 * e30 - 1, {true, false, true}, division},
        {-1, -1, {false, false, false}, ""},  // -1 / -1
        {-1, -1, {false, false, true}, division},
        {1, 1, {false, false, false}, division},  // no divisor 1
        {-1, 1, {true, true, true}, division},    // 1 / -1 has the dividend 1
    };
    for (const Case& c : cases) {
        Table s;
        s.checks(c.checks);
        s.range(c.lo, c.hi);
        s.flags("0", "0", "0", "1");
        EXPECT_EQ(unplayable_reason(s.config, s.setting), c.reason)
            << whole_text(c.lo) << " to " << whole_text(c.hi) << ", " << describe(c.checks);
    }
}

TEST(QuestionUnplayable, RoundsRangeAndOperations) {
    struct Case {
        ConfigNumber rounds, lo, hi;
        std::string add;
        std::string reason;
    };
    // A number may arrive as a Whole or as text, and text such as "007" or "-3" is accepted as a
    // number. Each refused case has one fault only, so the table does not fix which message wins
    // when several apply.
    const std::vector<Case> cases = {
        {Whole(10), Whole(0), Whole(10), "1", ""},
        {std::string("007"), std::string("-3"), std::string("12"), "1", ""},
        {Whole(1), Whole(5), Whole(5), "1", ""},
        {Whole(0), Whole(0), Whole(10), "1", "[Error] Round number must be at least 1."},
        {Whole(-4), Whole(0), Whole(10), "1", "[Error] Round number must be at least 1."},
        {std::string("ten"), Whole(0), Whole(10), "1",
         "[Error] Round number is not a whole number."},
        {Whole(10), std::string("a"), Whole(10), "1",
         "[Error] The number range must be whole numbers."},
        {Whole(10), Whole(0), std::string(""), "1",
         "[Error] The number range must be whole numbers."},
        {Whole(10), Whole(6), Whole(5), "1",
         "[Error] The lower number is greater than the upper number."},
        {Whole(10), Whole(0), Whole(10), "y",
         "[Error] You didn't insert operation. Please insert operation again."},
    };
    const Settings setting = default_settings("/x");
    for (const Case& c : cases) {
        GameConfig config;
        config.noround = c.rounds;
        config.ran_num1 = c.lo;
        config.ran_num2 = c.hi;
        config.add_key = c.add;
        EXPECT_EQ(unplayable_reason(config, setting), c.reason) << c.reason;
        // The same verdict is expected in bracket mode. Only addition is ever enabled here, so no
        // zero divisor can add a refusal.
        config.mode = "1";
        EXPECT_EQ(unplayable_reason(config, setting), c.reason) << c.reason;
    }
}

TEST(QuestionBracket, QuestionTextsAndAnswers) {
    struct Case {
        long n1, n2, n3;
        std::size_t op1, op2, place;
        std::string shown, answer;
    };
    const std::string d = kDiv;
    // op1 stands between n1 and n2, op2 between n2 and n3, and place 0 brackets the first pair, 1
    // the last. Real answers are rounded at each step in the order of the brackets: 1 / 10 and
    // then x 3 gives 0.30000000000000004. 0 / (2 x -3) is 0 / -6, which as a real number is -0.0.
    const std::vector<Case> cases = {
        {2, 3, 4, 0, 2, 0, "(2 + 3) x 4 = ?? ", "20"},
        {7, 2, -3, 1, 2, 0, "(7 - 2) x -3 = ?? ", "-15"},
        {9, 1, 2, 3, 0, 1, "9 " + d + " (1 + 2) = ?? ", "3.0"},
        {7, 2, 2, 1, 3, 0, "(7 - 2) " + d + " 2 = ?? ", "2.5"},
        {7, 1, 2, 3, 0, 1, "7 " + d + " (1 + 2) = ?? ", "2.3333333333333335"},
        {1, 10, 3, 3, 2, 0, "(1 " + d + " 10) x 3 = ?? ", "0.30000000000000004"},
        {3, 10, 1, 3, 3, 1, "3 " + d + " (10 " + d + " 1) = ?? ", "0.3"},
        {0, 2, -3, 3, 2, 1, "0 " + d + " (2 x -3) = ?? ", "-0.0"},
        {6, 3, 3, 3, 3, 0, "(6 " + d + " 3) " + d + " 3 = ?? ", "0.6666666666666666"},
        {1, 3, 3, 3, 1, 0, "(1 " + d + " 3) - 3 = ?? ", "-2.6666666666666665"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Table s;
        s.range(-10, 10);
        s.flags("1", "1", "1", "1");
        Gen_qna g = s.make("1");
        s.random.scripted_wholes = {c.n1, c.n2, c.n3};
        s.random.scripted_indexes = {c.op1, c.op2, c.place};
        auto [question, answer] = play(g);
        EXPECT_EQ(question, c.shown);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(g.check(c.answer), 1);
        EXPECT_EQ(g.bracket_place(), static_cast<int>(c.place));
    }
}

TEST(QuestionBracket, ZeroDivisorsAreDrawnAgain) {
    Table s;
    s.range(-10, 10);
    s.flags("1", "1", "1", "1");
    Gen_qna g = s.make("1");
    // 5 / (3 - 3), (4 / 0) + 1, 1 / (0 / 5), 2 / (3 x 0), (6 x 1) / 0, then 9 / (1 + 2).
    s.random.scripted_wholes = {5, 3, 3, 4, 0, 1, 1, 0, 5, 2, 3, 0, 6, 1, 0, 9, 1, 2};
    s.random.scripted_indexes = {3, 1, 1, 3, 0, 0, 3, 3, 1, 3, 2, 1, 2, 3, 0, 3, 0, 1};
    auto [question, answer] = play(g);
    EXPECT_EQ(question, std::string("9 ") + kDiv + " (1 + 2) = ?? ");
    EXPECT_EQ(answer, "3.0");
    // Six attempts of three operands and three indexes use all 18 values of each list. A refused
    // question must take its full set, or every later attempt would read shifted values.
    EXPECT_TRUE(s.random.scripted_wholes.empty());
    EXPECT_TRUE(s.random.scripted_indexes.empty());
}

TEST(QuestionBracket, DrawsUniformlyAmongQuestionsWithoutZeroDivisor) {
    // From 0 to 1 with division alone four questions remain: (n1 / 1) / 1 and n1 / (1 / 1).
    Table s;
    s.range(0, 1);
    s.flags("0", "0", "0", "1");
    Gen_qna g = s.make("1");
    std::map<std::string, int> seen;
    // Both divisors must be 1, which leaves two dividends and two bracket places. Each question is
    // expected 1000 times with a standard deviation of about 27, so the limits below lie more than
    // five deviations away.
    for (int i = 0; i < 4000; ++i) ++seen[play(g).first];
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [question, n] : seen) {
        EXPECT_GT(n, 850) << question;
        EXPECT_LT(n, 1150) << question;
    }
}

TEST(QuestionBracket, NeverAnInfiniteOrUndefinedAnswer) {
    Table s;
    // A small range around zero makes zero divisors frequent, through a drawn 0 as well as through
    // differences such as 2 - 2.
    s.range(-2, 2);
    s.flags("1", "1", "1", "1");
    Gen_qna g = s.make("1");
    for (int i = 0; i < 3000; ++i) {
        auto [question, answer] = play(g);
        ASSERT_EQ(answer.find("inf"), std::string::npos) << question;
        ASSERT_EQ(answer.find("nan"), std::string::npos) << question;
    }
}

TEST(QuestionBracket, RefusedExactlyWhenEveryQuestionDividesByZero) {
    // Every set of operations over small ranges, against a count of all questions.
    const std::vector<std::string> codes = {"0", "1", "2", "3"};
    // Starts at 1 because an empty set of operations is refused with a different message.
    for (int mask = 1; mask < 16; ++mask) {
        for (long lo = -2; lo <= 2; ++lo) {
            for (long hi = lo; hi <= 2; ++hi) {
                // One question without a zero divisor settles the case, so the conditions on any
                // end all five loops at the first one found.
                bool any = false;
                for (long a = lo; a <= hi && !any; ++a)
                    for (long b = lo; b <= hi && !any; ++b)
                        for (long c = lo; c <= hi && !any; ++c)
                            for (int i = 0; i < 4 && !any; ++i)
                                for (int j = 0; j < 4 && !any; ++j) {
                                    // i is the first operation and j the second, both as bits of
                                    // mask. Skip the pair unless both are enabled.
                                    if (!(mask >> i & 1) || !(mask >> j & 1)) continue;
                                    // (a i b) j c and a i (b j c)
                                    const bool left = !(i == 3 && b == 0) && !(j == 3 && c == 0);
                                    // The value of the right-hand brackets, needed only to see
                                    // whether it is zero. For j == 3 plain b will do: b / c is
                                    // zero exactly when b is, and c == 0 is ruled out below.
                                    long inner = j == 0   ? b + c
                                                 : j == 1 ? b - c
                                                 : j == 2 ? b * c
                                                          : b;
                                    const bool right =
                                        !(j == 3 && c == 0) && !(i == 3 && inner == 0);
                                    any = left || right;
                                }
                EXPECT_EQ(unplayable_reason(config_of(lo, hi, mask, "1"), default_settings("/x")),
                          any ? "" : "[Error] No bracket question fits this number range.")
                    << "mask " << mask << ", " << lo << " to " << hi;
            }
        }
    }
}

TEST(QuestionBracket, OnlyZeroWithAnotherOperationAvoidsDivision) {
    Table s;
    s.range(0, 0);
    // With only zeros every division has a zero divisor, so just the questions with two additions
    // remain. No real number is involved, and the answer is "0", not "0.0".
    s.flags("1", "0", "0", "1");
    Gen_qna g = s.make("1");
    for (int i = 0; i < 100; ++i) {
        auto [question, answer] = play(g);
        EXPECT_EQ(question.find(kDiv), std::string::npos) << question;
        EXPECT_EQ(answer, "0");
    }
}

}  // namespace
}  // namespace numbrook::testing
