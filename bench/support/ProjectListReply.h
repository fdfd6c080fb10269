// A cloud project-list reply as the service sends it: 2,000 projects with 10 file records
// each, shares and patient data; and the jsoncpp parse the client runs on such a text.
#pragma once

#include <json/json.h>

#include <memory>
#include <string>

inline std::string ProjectListReplyText()
{
    std::string text = "[";
    for (int p = 0; p < 2000; ++p) {
        text += std::string(p ? "," : "") + R"({"name":"project-)" + std::to_string(p) +
                R"(","changeDate":"2024-01-)" + std::to_string(1 + p % 28) +
                R"(T10:00:00Z","createDate":"2023-01-01T00:00:00Z","mine":true,)" +
                R"("patientData":{"firstName":"F","lastName":"L)" + std::to_string(p % 97) +
                R"(","dateOfBirth":"1970-01-01T00:00:00Z","extra":{"patientID":"X"}},)" +
                R"("owner":{"name":"Dr","username":"dr"},"shares":[{"withUser":{"username":"u","name":"U"}}],"files":[)";
        for (int f = 0; f < 10; ++f)
            text += std::string(f ? "," : "") + R"({"name":"file-)" + std::to_string(f) +
                    R"(.stl","type":"project","status":2,"editable":true,"file":{"size":123456,)" +
                    R"("createDate":"2024-01-01T00:00:00Z","changeDate":"2024-01-0)" + std::to_string(1 + f % 9) +
                    R"(T00:00:00Z"},"uploadedBy":{"username":"dr"}})";
        text += "]}";
    }
    return text + "]";
}

inline Json::Value ParseReplyJson(const std::string &text)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}
