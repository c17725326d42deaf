// SPDX-License-Identifier: GPL-3.0-or-later
// The published names are written down once: docs/network.md lists exactly
// the code's tables, the page names the routes and words it uses from them;
// and the few texts the network side reads: --serve's address, --mqtt's
// URL, a present's change, the discovery messages.

#include "live_http/present_http_server.h"
#include "live_mqtt/present_mqtt_publisher.h"
#include "live_publish/present_change.h"
#include "live_publish/published_formats.h"
#include "test_support/files.h"

#include "live/live_status_file.h"
#include "scripted_present.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep {
namespace {

std::string sourceFile(const char* path)
{
    return test::fileBytes(QStringLiteral(KEP_SOURCE_DIR "/") + path).toStdString();
}

// The table rows of the section under `heading`: each row's cells, code marks taken off.
std::vector<std::vector<std::string>> tableRows(const std::string& text, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t at = text.find("\n" + heading + "\n");
    EXPECT_NE(at, std::string::npos) << heading;
    if (at == std::string::npos)
        return rows;
    at += heading.size() + 2;
    const std::size_t end = text.find("\n#", at);
    std::size_t line = at;
    while (line < end) {
        const std::size_t lineEnd = text.find('\n', line);
        const std::string row = text.substr(line, lineEnd - line);
        line = lineEnd + 1;
        if (!row.starts_with("| `"))
            continue;
        std::vector<std::string> cells;
        std::size_t cell = 1;
        while (cell < row.size()) {
            const std::size_t next = row.find(" |", cell);
            std::string content = row.substr(cell + 1, next - cell - 1);
            if (content.size() >= 2 && content.front() == '`' && content.back() == '`')
                content = content.substr(1, content.size() - 2);
            cells.push_back(content);
            cell = next + 2;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::string> firstCells(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::string> cells;
    for (const auto& row : rows)
        cells.push_back(row.front());
    return cells;
}

TEST(PublishedFormats, TheNetworkPageListsExactlyTheCodesTables)
{
    const std::string docs = sourceFile("docs/network.md");
    std::vector<std::string> routes;
    for (const published::RouteFormat& route : published::routes())
        routes.push_back(route.path);
    EXPECT_EQ(firstCells(tableRows(docs, "### Routes")), routes);
    for (const auto& row : tableRows(docs, "### Routes"))
        for (const published::RouteFormat& route : published::routes())
            if (route.path == row.front()) {
                EXPECT_EQ(row.at(1), route.contentType) << route.path;
            }

    std::vector<std::string> states;
    for (const published::StateFormat& state : published::states)
        states.push_back(std::string(state.name));
    const auto stateRows = tableRows(docs, "### States");
    EXPECT_EQ(firstCells(stateRows), states);
    for (std::size_t i = 0; i < stateRows.size() && i < published::states.size(); ++i)
        EXPECT_EQ(stateRows[i].at(1), published::states[i].word);

    std::vector<std::string> events;
    for (const published::EventFormat& event : published::events)
        events.push_back(std::string(event.name));
    EXPECT_EQ(firstCells(tableRows(docs, "### Events")), events);

    const auto healthRows = tableRows(docs, "### Health");
    ASSERT_EQ(healthRows.size(), published::healthStatuses.size());
    for (std::size_t i = 0; i < healthRows.size(); ++i) {
        EXPECT_EQ(healthRows[i].at(0), published::healthStatuses[i].status);
        EXPECT_EQ(healthRows[i].at(1), std::to_string(published::healthStatuses[i].httpStatus));
    }

    const auto metricRows = tableRows(docs, "### Metrics");
    ASSERT_EQ(metricRows.size(), published::metrics.size());
    for (std::size_t i = 0; i < metricRows.size(); ++i) {
        EXPECT_EQ(metricRows[i].at(0), published::metrics[i].name);
        EXPECT_EQ(metricRows[i].at(1), published::metrics[i].type);
    }

    EXPECT_NE(docs.find("discovery prefix `" + std::string(published::discoveryPrefix) + '`'), std::string::npos);

    std::vector<std::string> topics;
    for (const published::TopicFormat& topic : published::topics)
        topics.push_back("PREFIX/" + std::string(topic.suffix));
    EXPECT_EQ(firstCells(tableRows(docs, "### Topics")), topics);
}

// The members of a JSON object, nested ones after their object's name and a point, in the text's order.
void collectMembers(const std::string& text, std::size_t& at, const std::string& prefix, std::vector<std::string>& names)
{
    // The status file's layout: one member a line, an object's members indented under it.
    while (at < text.size()) {
        const std::size_t lineEnd = text.find('\n', at);
        const std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const std::size_t open = line.find('"');
        if (line.find_first_not_of(' ') == line.find('}'))
            return;
        if (open == std::string::npos)
            continue;
        const std::string name = line.substr(open + 1, line.find('"', open + 1) - open - 1);
        names.push_back(prefix + name);
        if (line.ends_with("{"))
            collectMembers(text, at, prefix + name + '.', names);
    }
}

TEST(PublishedFormats, TheStatusFileTheNetworkPageAndTheManualListTheStatusMembers)
{
    const std::string json = liveStatusJson(test::scriptedPresent(test::Scripted::Approaching, *instantOf({2014, 3, 5, 14, 51, 0})));
    std::vector<std::string> written;
    std::size_t at = json.find('\n') + 1;
    collectMembers(json, at, "", written);
    std::vector<std::string> table;
    for (const published::StatusMember& member : published::statusMembers)
        table.emplace_back(member.name);
    EXPECT_EQ(written, table);
    EXPECT_EQ(firstCells(tableRows(sourceFile("docs/network.md"), "### The status file")), table);

    // kep-plot(1) names each in its status file's list.
    const std::string manual = sourceFile("batch/kep-plot.1");
    const std::size_t from = manual.find(".SS The status file"), to = manual.find(".SH", from);
    ASSERT_NE(from, std::string::npos);
    const std::string list = manual.substr(from, to - from);
    const auto namedIn = [&list](const std::string& name) {
        for (std::size_t found = list.find(name); found != std::string::npos; found = list.find(name, found + 1)) {
            const char before = found == 0 ? ' ' : list[found - 1];
            const char after = found + name.size() < list.size() ? list[found + name.size()] : ' ';
            if ((before == ' ' || before == '\n') && (after == ' ' || after == '\n'))
                return true;
        }
        return false;
    };
    for (const std::string& name : table)
        EXPECT_TRUE(namedIn(name)) << name << " is not in kep-plot(1)'s status file list";
}

TEST(PublishedFormats, ThePageUsesTheRoutesAndWordsOfTheTables)
{
    const std::string page = sourceFile("live/http/page/live_page.html");
    for (const published::RouteFormat& route : published::routes())
        if (route.path.starts_with(published::chartsPath)) {
            EXPECT_NE(page.find('"' + route.path + '"'), std::string::npos) << route.path;
        }
    EXPECT_NE(page.find("new EventSource(\"/events\")"), std::string::npos);
    for (const published::StateFormat& state : published::states)
        EXPECT_NE(page.find(std::string(state.name) + ": \"" + std::string(state.word) + '"'), std::string::npos)
            << state.name;
    for (const published::EventFormat& event : published::events)
        EXPECT_NE(page.find("addEventListener(\"" + std::string(event.name) + '"'), std::string::npos) << event.name;
}

TEST(ServeAddress, PortAloneIsThisComputerOnlyAnotherAddressOnlyWhenGiven)
{
    struct Case {
        const char* text;
        std::optional<ServeAddress> address;
    };
    const Case cases[] = {
        {"8080", ServeAddress{"127.0.0.1", 8080}},
        {"0", ServeAddress{"127.0.0.1", 0}},
        {"0.0.0.0:8080", ServeAddress{"0.0.0.0", 8080}},
        {"192.0.2.7:80", ServeAddress{"192.0.2.7", 80}},
        {"[::1]:8080", ServeAddress{"::1", 8080}},
        {"[::]:65535", ServeAddress{"::", 65535}},
        {"localhost:8080", ServeAddress{"localhost", 8080}},
        {"", std::nullopt},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {"80x", std::nullopt},
        {":8080", std::nullopt},
        {"host:", std::nullopt},
        {"::1:8080", std::nullopt},
        {"[]:8080", std::nullopt},
        {"[::1]8080", std::nullopt},
        {"+80", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseServeAddress(c.text), c.address) << c.text;
}

TEST(MqttAddress, HostPortAndPrefixOfAnMqttUrl)
{
    struct Case {
        const char* text;
        std::optional<MqttTarget> target;
    };
    const Case cases[] = {
        {"mqtt://broker.local/kep", MqttTarget{"broker.local", 1883, "kep"}},
        {"mqtt://10.0.0.2:1884/site/north/kep", MqttTarget{"10.0.0.2", 1884, "site/north/kep"}},
        {"mqtt://[::1]:1883/kep", MqttTarget{"::1", 1883, "kep"}},
        {"mqtt://[::1]/kep", MqttTarget{"::1", 1883, "kep"}},
        {"mqtt://broker/", std::nullopt},
        {"mqtt://broker", std::nullopt},
        {"mqtt:///kep", std::nullopt},
        {"mqtts://broker/kep", std::nullopt},
        {"http://broker/kep", std::nullopt},
        {"mqtt://broker:0/kep", std::nullopt},
        {"mqtt://broker:65536/kep", std::nullopt},
        {"mqtt://broker:/kep", std::nullopt},
        {"mqtt://broker/kep/#", std::nullopt},
        {"mqtt://broker/kep/+/x", std::nullopt},
        {"mqtt://broker/kep//x", std::nullopt},
        {"mqtt://broker/kep/", std::nullopt},
        {"mqtt://user@broker/kep", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMqttAddress(c.text), c.target) << c.text;
}

TEST(PresentChange, OnlyTheRoundTimeIsLeftOut)
{
    const std::string first = "{\n  \"updated\": \"2014-03-05 14:10:00\",\n  \"level\": 0\n}\n";
    const std::string laterRound = "{\n  \"updated\": \"2014-03-05 14:11:00\",\n  \"level\": 0\n}\n";
    const std::string otherLevel = "{\n  \"updated\": \"2014-03-05 14:11:00\",\n  \"level\": 1\n}\n";
    EXPECT_EQ(presentWithoutRoundTime(first), presentWithoutRoundTime(laterRound));
    EXPECT_EQ(presentWithoutRoundTime(first), "{\n  \"updated\":,\n  \"level\": 0\n}\n");
    EXPECT_EQ(presentWithoutRoundTime("{\"level\": 0}"), "{\"level\": 0}");
    PresentChange change;
    EXPECT_TRUE(change.take(first));
    EXPECT_FALSE(change.take(laterRound));
    EXPECT_TRUE(change.take(otherLevel));
    EXPECT_FALSE(change.take(otherLevel));
}

TEST(MqttDiscovery, TwoRetainedConfigsUnderTheGivenPrefixOnThePublishedTopics)
{
    const std::vector<DiscoveryMessage> messages =
        discoveryMessages(MqttTarget{"broker", 1883, "site/north"}, "automation");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].topic, "automation/binary_sensor/kep5xx_site_north/config");
    EXPECT_EQ(messages[1].topic, "automation/sensor/kep5xx_site_north/config");
    for (const DiscoveryMessage& message : messages) {
        QJsonParseError error;
        const QJsonObject config = QJsonDocument::fromJson(QByteArray::fromStdString(message.payload), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << message.payload;
        EXPECT_EQ(config["availability_topic"].toString(), "site/north/available");
        EXPECT_EQ(config["device"].toObject()["identifiers"].toArray().first().toString(), "kep5xx_site_north");
    }
    const QJsonObject stop = QJsonDocument::fromJson(QByteArray::fromStdString(messages[0].payload)).object();
    EXPECT_EQ(stop["state_topic"].toString(), "site/north/state");
    EXPECT_EQ(stop["name"].toString(), "Lightning stop");
    const QJsonObject allClear = QJsonDocument::fromJson(QByteArray::fromStdString(messages[1].payload)).object();
    EXPECT_EQ(allClear["state_topic"].toString(), "site/north/status");
    EXPECT_EQ(allClear["device_class"].toString(), "timestamp");
}

} // namespace
} // namespace kep
