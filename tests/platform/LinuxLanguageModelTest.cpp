// The Linux model client against a real HTTP server of the test's own on 127.0.0.1: availability, answers,
// every way a server can misbehave, one round trip per request, cancellation, and the time limit on the
// simulated clock.

#include "LocalModelServer.h"

#include "intelligence/ClipboardAIService.h"
#include "platform/linux/LinuxLanguageModel.h"
#include "platform/sim/SimClock.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Status = LanguageModelResponse::Status;
using Reply = LocalModelServer::Reply;
using Framing = LocalModelServer::Reply::Framing;

// An answer of many lines, past the size at which servers stop giving a length, with characters of several
// bytes for chunks to split.
QString longAnswer()
{
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("Line %1 of the answer: zażółć gęślą jaźń, ✓.\n").arg(line);
    return text;
}

template<typename T>
std::optional<T> finish(const Task<T> &task)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return task.isFinished(); }, 10000)) << "the request never ended";
    return task.result();
}

// A server and a client pointed at it.
struct ModelHarness {
    ModelHarness() { setting = server.baseUrl(); }

    LanguageModelRequest textRequest(const QString &prompt = QStringLiteral("Say ok."))
    {
        LanguageModelRequest request;
        request.instructions = QStringLiteral("Be brief.");
        request.prompt = prompt;
        request.maximumResponseTokens = 1000;
        request.timeout = 30;
        return request;
    }

    LocalModelServer server;
    SimClock clock;
    std::optional<QString> setting;
    std::optional<QString> modelName;
    LinuxLanguageModel model{clock, [this] { return ModelEndpoint::parse(setting, modelName); }};
};

class LinuxLanguageModelTest : public testing::Test, public ModelHarness {};

// Availability on Linux, one row per line of its table.
TEST_F(LinuxLanguageModelTest, AvailabilityFollowsTheServer)
{
    struct Row {
        const char *name;
        std::function<void(ModelHarness &)> arrange;
        LanguageModelAvailability expected;
    };
    const QList<Row> rows{
        {"a listed model answers", [](auto &) {}, LanguageModelAvailability::available},
        {"no model loaded", [](auto &t) { t.server.models = [](auto &) { return LocalModelServer::modelList({}); }; },
         LanguageModelAvailability::modelNotReady},
        {"loading (HTTP 503)",
         [](auto &t) {
             t.server.models = [](auto &) {
                 return LocalModelServer::status(503, R"({"error":{"code":503,"message":"Loading model"}})");
             };
         },
         LanguageModelAvailability::modelNotReady},
        {"server error", [](auto &t) { t.server.models = [](auto &) { return LocalModelServer::status(500); }; },
         LanguageModelAvailability::modelNotReady},
        {"model list not JSON",
         [](auto &t) { t.server.models = [](auto &) { return Reply{Reply::Kind::answer, 200, "<html>"}; }; },
         LanguageModelAvailability::modelNotReady},
        {"named model listed with its tag",
         [](auto &t) {
             t.modelName = QStringLiteral("llama3.2");
             t.server.models = [](auto &) {
                 return LocalModelServer::modelList({QStringLiteral("qwen"), QStringLiteral("llama3.2:latest")});
             };
         },
         LanguageModelAvailability::available},
        {"named model missing", [](auto &t) { t.modelName = QStringLiteral("mistral"); },
         LanguageModelAvailability::modelNotReady},
        {"endpoint off", [](auto &t) { t.setting = QStringLiteral("off"); }, LanguageModelAvailability::notEnabled},
        {"endpoint empty", [](auto &t) { t.setting = QString(); }, LanguageModelAvailability::notEnabled},
        {"endpoint not a URL", [](auto &t) { t.setting = QStringLiteral("ftp://127.0.0.1/v1"); },
         LanguageModelAvailability::notEnabled},
        {"nothing listening", [](auto &t) { t.server.shutDown(); }, LanguageModelAvailability::modelNotReady},
        {"connection dropped", [](auto &t) { t.server.models = [](auto &) { return Reply{Reply::Kind::drop}; }; },
         LanguageModelAvailability::modelNotReady},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ModelHarness fresh;
        row.arrange(fresh);
        EXPECT_EQ(finish(fresh.model.availability()), row.expected);
    }
}

TEST_F(LinuxLanguageModelTest, AnswersAndFailuresOfACompletion)
{
    struct Row {
        const char *name;
        Reply reply;
        Status status;
        QString contentOrFailure;
    };
    const QList<Row> rows{
        {"answer", LocalModelServer::answer(QStringLiteral("Hello there")), Status::completed, QStringLiteral("Hello there")},
        {"cut at the token limit", LocalModelServer::answer(QStringLiteral("Hello th"), QStringLiteral("length")),
         Status::truncated, QStringLiteral("The answer was cut off at its length limit.")},
        {"loading another model", LocalModelServer::status(503), Status::unavailable,
         QStringLiteral("The local language model is not available on this computer.")},
        {"server error with its message",
         LocalModelServer::status(500, R"({"error":{"message":"context size exceeded"}})"), Status::failed,
         QStringLiteral("The local model server answered with an error (HTTP 500). context size exceeded")},
        {"redirect is not followed", LocalModelServer::status(307), Status::failed,
         QStringLiteral("The local model server answered with an error (HTTP 307).")},
        {"malformed JSON", Reply{Reply::Kind::answer, 200, "{\"choices\":[{\"message\":"}, Status::failed,
         QStringLiteral("The local model server sent an answer Tavlen cannot read.")},
        {"JSON of the wrong shape", Reply{Reply::Kind::answer, 200, "{\"result\":\"ok\"}"}, Status::failed,
         QStringLiteral("The local model server sent an answer Tavlen cannot read.")},
        {"content not a string",
         Reply{Reply::Kind::answer, 200, R"({"choices":[{"message":{"content":42},"finish_reason":"stop"}]})"},
         Status::failed, QStringLiteral("The local model server sent an answer Tavlen cannot read.")},
        // Answers are read up to 4 MB.
        {"an answer just under 4 MB", LocalModelServer::answer(QString(4 * 1024 * 1024 - 4096, QLatin1Char('a'))),
         Status::completed, QString(4 * 1024 * 1024 - 4096, QLatin1Char('a'))},
        {"an answer just over 4 MB", LocalModelServer::answer(QString(4 * 1024 * 1024 + 4096, QLatin1Char('a'))),
         Status::failed, QStringLiteral("The local model server sent an answer that is too large.")},
        // Framed as servers do; each answer comes in pieces cut wherever they fall.
        {"chunked", LocalModelServer::answer(longAnswer()).framed(Framing::chunked), Status::completed, longAnswer()},
        {"chunked, with chunk extensions and a trailer",
         LocalModelServer::answer(longAnswer()).framed(Framing::chunkedWithTrailer), Status::completed, longAnswer()},
        {"100 Continue before the answer", LocalModelServer::answer(longAnswer()).framed(Framing::interimContinue),
         Status::completed, longAnswer()},
        {"read until the server closes", LocalModelServer::answer(longAnswer()).framed(Framing::untilClose),
         Status::completed, longAnswer()},
        {"HTTP/1.0", LocalModelServer::answer(longAnswer()).framed(Framing::http10), Status::completed, longAnswer()},
        {"read until the server closes, over 4 MB",
         LocalModelServer::answer(QString(4 * 1024 * 1024 + 4096, QLatin1Char('a'))).framed(Framing::untilClose),
         Status::failed, QStringLiteral("The local model server sent an answer that is too large.")},
        {"a head with bare line feeds", LocalModelServer::answer(longAnswer()).framed(Framing::bareLineFeeds),
         Status::failed, QStringLiteral("The local model server sent an answer Tavlen cannot read.")},
        {"connection dropped before the answer", Reply{Reply::Kind::drop}, Status::failed,
         QStringLiteral("The connection to the local model server was lost before the answer was complete.")},
        {"connection dropped mid-answer",
         Reply{Reply::Kind::cutShort, 200, LocalModelServer::answer(QStringLiteral("Hello there")).body},
         Status::failed,
         QStringLiteral("The connection to the local model server was lost before the answer was complete.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        server.completion = [reply = row.reply](auto &) { return reply; };
        const std::optional<LanguageModelResponse> response = finish(model.respond(textRequest()));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, row.status);
        EXPECT_EQ(row.status == Status::completed ? response->content : response->failure, row.contentOrFailure);
    }
}

// An answer without end costs no more than the answer limit: it is cut where it is read, so the server gets
// little past the limit (the rest is what the kernel buffers on both sides), and the request fails.
TEST_F(LinuxLanguageModelTest, AnAnswerWithoutEndIsCutWhereItIsRead)
{
    struct Row {
        const char *name;
        Reply::Kind kind;
        QString failure;
    };
    const QList<Row> rows{
        {"chunks that never stop", Reply::Kind::endless,
         QStringLiteral("The local model server sent an answer that is too large.")},
        {"a chunk longer than its size line", Reply::Kind::understatedChunk,
         QStringLiteral("The local model server sent an answer Tavlen cannot read.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ModelHarness fresh;
        fresh.server.completion = [kind = row.kind](auto &) { return Reply{kind}; };
        const std::optional<LanguageModelResponse> response = finish(fresh.model.respond(fresh.textRequest()));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, Status::failed);
        EXPECT_EQ(response->failure.toStdString(), row.failure.toStdString());
        EXPECT_LT(fresh.server.sentBytes(), LinuxLanguageModel::maximumAnswerBytes + 16 * 1024 * 1024);
    }
}

// Once a model was found, each request is one round trip; the model list is asked again after a failed
// request and when the setting names another model.
TEST_F(LinuxLanguageModelTest, TheModelListIsAskedAgainOnlyAfterAFailure)
{
    const auto modelLists = [this] { return server.requests().size() - server.completions().size(); };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(finish(model.availability()), LanguageModelAvailability::available);
        EXPECT_EQ(finish(model.respond(textRequest()))->status, Status::completed);
    }
    EXPECT_EQ(modelLists(), 1);
    EXPECT_EQ(server.completions().size(), 3);

    server.completion = [](auto &) { return LocalModelServer::status(500); };
    finish(model.respond(textRequest()));
    EXPECT_EQ(finish(model.availability()), LanguageModelAvailability::available);
    EXPECT_EQ(modelLists(), 2);

    modelName = QStringLiteral("other-model");
    server.models = [](auto &) { return LocalModelServer::modelList({QStringLiteral("other-model")}); };
    finish(model.respond(textRequest()));
    EXPECT_EQ(modelLists(), 3);
    EXPECT_EQ(server.completions().last().json().value("model").toString(), QStringLiteral("other-model"));
}

TEST_F(LinuxLanguageModelTest, NothingListeningIsUnavailableAtOnce)
{
    server.shutDown();
    const std::optional<LanguageModelResponse> response = finish(model.respond(textRequest()));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, Status::unavailable);
}

TEST_F(LinuxLanguageModelTest, RequestIsStatelessWithTheGivenLimitsAndSchema)
{
    LanguageModelRequest request = textRequest(QStringLiteral("Analyze \"this\"\n<clipboard-content>"));
    request.maximumResponseTokens = 320;
    request.jsonSchema = ClipboardAIService::analysisSchema();
    request.schemaName = QStringLiteral("GeneratedClipboardAnalysis");
    request.includeSchemaInPrompt = true;
    finish(model.respond(request));
    finish(model.respond(textRequest()));

    const QList<LocalModelServer::Request> sent = server.completions();
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject body = sent[0].json();
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/v1/chat/completions");
    EXPECT_EQ(body.value("model").toString(), QStringLiteral("test-model"));
    EXPECT_DOUBLE_EQ(body.value("temperature").toDouble(), 0.2);
    EXPECT_EQ(body.value("max_tokens").toInt(), 320);
    EXPECT_FALSE(body.value("stream").toBool(true));
    const QJsonArray messages = body.value("messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value("role").toString(), QStringLiteral("system"));
    EXPECT_TRUE(messages[0].toObject().value("content").toString().startsWith(QStringLiteral("Be brief.\n\n")));
    EXPECT_TRUE(messages[0].toObject().value("content").toString().contains(QStringLiteral("\"minItems\":2")));
    EXPECT_EQ(messages[1].toObject().value("content").toString(), request.prompt);
    const QJsonObject format = body.value("response_format").toObject();
    EXPECT_EQ(format.value("type").toString(), QStringLiteral("json_schema"));
    EXPECT_EQ(format.value("json_schema").toObject().value("name").toString(), QStringLiteral("GeneratedClipboardAnalysis"));
    // The schema keeps its property order, which is the order the model writes them.
    const QByteArray raw = sent[0].body;
    EXPECT_LT(raw.indexOf("\"title\":{"), raw.indexOf("\"summary\":{"));
    EXPECT_LT(raw.indexOf("\"summary\":{"), raw.indexOf("\"category\":{"));
    EXPECT_LT(raw.indexOf("\"category\":{"), raw.indexOf("\"tags\":{"));
    EXPECT_LT(raw.indexOf("\"tags\":{"), raw.indexOf("\"containsSensitiveInformation\":{"));

    // The second request carries nothing of the first: a plain answer, its own messages only.
    const QJsonObject second = sent[1].json();
    EXPECT_FALSE(second.contains("response_format"));
    EXPECT_EQ(second.value("messages").toArray().size(), 2);
    EXPECT_EQ(second.value("max_tokens").toInt(), 1000);
}

TEST_F(LinuxLanguageModelTest, CancellingASlowAnswerClosesTheConnection)
{
    server.completion = [](auto &) { return Reply{Reply::Kind::hang}; };
    Task<LanguageModelResponse> request = model.respond(textRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.completions().size() == 1; }, 10000));
    EXPECT_FALSE(request.isFinished());
    request.cancel();
    EXPECT_TRUE(request.isFinished());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
}

TEST_F(LinuxLanguageModelTest, AHungServerTimesOutOnTheClock)
{
    server.completion = [](auto &) { return Reply{Reply::Kind::hang}; };
    Task<LanguageModelResponse> request = model.respond(textRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.completions().size() == 1; }, 10000));
    clock.advance(29.9);
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isFinished());
    clock.advance(0.1);
    const std::optional<LanguageModelResponse> response = finish(request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, Status::failed);
    EXPECT_EQ(response->failure, QStringLiteral("The local language model did not answer in time."));
}

// A model deleted while its requests wait (Tavlen quitting, intelligence turned off) leaves them to end on
// their own, touching nothing of it.
TEST_F(LinuxLanguageModelTest, RequestsOutliveTheirModel)
{
    server.models = [](auto &) { return Reply{Reply::Kind::hang}; };
    server.completion = [](auto &) { return Reply{Reply::Kind::hang}; };
    auto doomed = std::make_unique<LinuxLanguageModel>(clock, [this] { return ModelEndpoint::parse(setting, modelName); });
    Task<LanguageModelAvailability> check = doomed->availability();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 10000));
    doomed.reset();
    clock.advance(LinuxLanguageModel::probeTimeout);
    EXPECT_EQ(finish(check), LanguageModelAvailability::modelNotReady);
}

TEST_F(LinuxLanguageModelTest, AHungModelListCountsAsNotReady)
{
    server.models = [](auto &) { return Reply{Reply::Kind::hang}; };
    Task<LanguageModelAvailability> check = model.availability();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 10000));
    clock.advance(LinuxLanguageModel::probeTimeout);
    EXPECT_EQ(finish(check), LanguageModelAvailability::modelNotReady);
}

TEST(ModelEndpoint, TheSettingAndItsDefault)
{
    struct Row {
        std::optional<QString> setting;
        QString baseUrl; // empty: no usable endpoint
        bool loopback;
    };
    const QList<Row> rows{
        {std::nullopt, QStringLiteral("http://127.0.0.1:8080/v1"), true},
        {QStringLiteral("http://127.0.0.1:11434/v1"), QStringLiteral("http://127.0.0.1:11434/v1"), true},
        {QStringLiteral(" http://localhost:11434 "), QStringLiteral("http://localhost:11434/v1"), true},
        {QStringLiteral("http://[::1]:8080/v1/"), QStringLiteral("http://[::1]:8080/v1/"), true},
        {QStringLiteral("http://127.0.0.2:8080/api/v1"), QStringLiteral("http://127.0.0.2:8080/api/v1"), true},
        {QStringLiteral("http://192.168.1.20:8080/v1"), QStringLiteral("http://192.168.1.20:8080/v1"), false},
        {QStringLiteral("off"), QString(), true},
        {QStringLiteral("OFF"), QString(), true},
        {QString(), QString(), true},
        {QStringLiteral("127.0.0.1:8080"), QString(), true},
        {QStringLiteral("file:///tmp/socket"), QString(), true},
        {QStringLiteral("http://user:secret@127.0.0.1:8080/v1"), QString(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.setting.value_or(QStringLiteral("(unset)")).toStdString());
        const ModelEndpoint endpoint = ModelEndpoint::parse(row.setting, std::nullopt);
        EXPECT_EQ(endpoint.isUsable(), !row.baseUrl.isEmpty()) << endpoint.problem.toStdString();
        if (endpoint.isUsable()) {
            EXPECT_EQ(endpoint.baseUrl.toString(), row.baseUrl);
            EXPECT_EQ(endpoint.isLoopback(), row.loopback);
        } else {
            EXPECT_FALSE(endpoint.problem.contains(QStringLiteral("secret")));
        }
    }
    EXPECT_EQ(ModelEndpoint::parse(QStringLiteral("http://127.0.0.1:8080/v1/"), {}).chatCompletionsUrl().toString(),
              QStringLiteral("http://127.0.0.1:8080/v1/chat/completions"));
}

} // namespace
