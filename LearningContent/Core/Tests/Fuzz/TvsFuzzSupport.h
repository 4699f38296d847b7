#pragma once

// What the learning-content fuzz targets share: one application object for the process, and
// a data model over a request handler that is never initialized, so that whatever a target
// makes the model send goes nowhere (no network, nothing waiting for a reply).

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace TvsFuzzSupport {

using namespace Talvessa;

// Elements are QObjects; the application object lives as long as the process.
inline void startApplication(int* argc, char*** argv)
{
  static QCoreApplication* application = nullptr;
  if (!application)
    application = new QCoreApplication(*argc, *argv);
}

// The model with its reply slots callable from the targets, so that a reply reaches the
// model with no frame of Qt's in between.
class ReplyProbe : public TvsQLearningContentDataModel
{
public:
  using TvsQLearningContentDataModel::TvsQLearningContentDataModel;
  using ReplySlot = void (TvsQLearningContentDataModel::*)(const QUrl&, const QJsonDocument&, bool);

  using TvsQLearningContentDataModel::postLearningActionReplyReceived;
  using TvsQLearningContentDataModel::postLearningGraphReplyReceived;
  using TvsQLearningContentDataModel::postLearningMaterialReplyReceived;
  using TvsQLearningContentDataModel::postSmartLearningAtomReplyReceived;
  using TvsQLearningContentDataModel::putLearningActionReplyReceived;
  using TvsQLearningContentDataModel::putLearningGraphReplyReceived;
  using TvsQLearningContentDataModel::putLearningMaterialReplyReceived;
  using TvsQLearningContentDataModel::putSmartLearningAtomReplyReceived;
  using TvsQLearningContentDataModel::requestLearningActionReplyReceived;
  using TvsQLearningContentDataModel::requestLearningActionsReplyReceived;
  using TvsQLearningContentDataModel::requestLearningGraphReplyReceived;
  using TvsQLearningContentDataModel::requestLearningGraphsReplyReceived;
  using TvsQLearningContentDataModel::requestLearningMaterialReplyReceived;
  using TvsQLearningContentDataModel::requestLearningMaterialsReplyReceived;
  using TvsQLearningContentDataModel::requestSmartLearningAtomReplyReceived;
  using TvsQLearningContentDataModel::requestSmartLearningAtomsReplyReceived;

  void deliver(ReplySlot replySlot, const QUrl& url, const QJsonDocument& document, bool success)
  {
    (this->*replySlot)(url, document, success);
  }
};

// A fresh model per input, so that one input cannot change how the next one is read.
struct Model
{
  Model()
  {
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/la"), DT_LEARNING_ACTION);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/lm"), DT_LEARNING_MATERIAL);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/lg"), DT_LEARNING_GRAPH);
    builder.setServerUrl(QStringLiteral("http://127.0.0.1:9/sla"), DT_SMART_LEARNING_ATOM);
    model = std::make_unique<ReplyProbe>(&handler, &builder);
  }

  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  std::unique_ptr<ReplyProbe> model;
};

// A broken rule stops the run, so that libFuzzer keeps the input.
inline void require(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace TvsFuzzSupport

namespace TvsFuzzSupport {

// The JSON text with every member dropped whose value is an array or an object and whose key
// the same object repeats later (keys compared as the parser compares them, escapes decoded):
// the document the parser builds is the same, since a later value replaces an earlier one.
// Text the scanner cannot read goes on unchanged from where it stops, after the members read
// so far; whitespace between the members of a rewritten object is left out.
class LostValueFilter
{
public:
  explicit LostValueFilter(const QByteArray& json)
    : mAt(json.constData())
    , mEnd(json.constData() + json.size())
  {
  }

  QByteArray filtered()
  {
    std::string out;
    skipSpace(out);
    if (value(out))
      skipSpace(out);
    out.append(mAt, static_cast<std::size_t>(mEnd - mAt));
    return QByteArray(out.data(), static_cast<int>(out.size()));
  }

private:
  struct Member
  {
    QString mKey;
    std::string mText;
    bool mContainer;
  };

  static constexpr int cMaxDepth = 1024;

  void skipSpace(std::string& out)
  {
    while (mAt < mEnd && (*mAt == ' ' || *mAt == '\t' || *mAt == '\n' || *mAt == '\r'))
      out.push_back(*mAt++);
  }

  static int hexDigit(char c)
  {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }

  // A string, copied; its decoded text in `decoded` when given.
  bool string(std::string& out, QString* decoded)
  {
    if (mAt >= mEnd || *mAt != '"')
      return false;
    out.push_back(*mAt++);
    QByteArray literal;
    while (mAt < mEnd && *mAt != '"') {
      if (*mAt != '\\') {
        literal.append(*mAt);
        out.push_back(*mAt++);
        continue;
      }
      if (mEnd - mAt < 2)
        return false;
      if (decoded) {
        decoded->append(QString::fromUtf8(literal));
        literal.clear();
      }
      const char kind = mAt[1];
      out.append(mAt, 2);
      mAt += 2;
      if (kind == 'u') {
        if (mEnd - mAt < 4)
          return false;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
          const int digit = hexDigit(mAt[i]);
          if (digit < 0)
            return false;
          unit = unit * 16 + digit;
        }
        out.append(mAt, 4);
        mAt += 4;
        if (decoded)
          decoded->append(QChar(static_cast<ushort>(unit)));
        continue;
      }
      // As the parser reads them: any other escaped character stands for itself.
      const char* const escapes = "bfnrt";
      const char* const meanings = "\b\f\n\r\t";
      const char* found = kind == '\0' ? nullptr : std::strchr(escapes, kind);
      if (decoded)
        decoded->append(found != nullptr ? QLatin1Char(meanings[found - escapes]) : QLatin1Char(kind));
    }
    if (mAt >= mEnd)
      return false;
    if (decoded)
      decoded->append(QString::fromUtf8(literal));
    out.push_back(*mAt++);
    return true;
  }

  bool value(std::string& out, int depth = 0)
  {
    if (mAt >= mEnd || depth > cMaxDepth)
      return false;
    if (*mAt == '{')
      return object(out, depth + 1);
    if (*mAt == '[')
      return array(out, depth + 1);
    if (*mAt == '"')
      return string(out, nullptr);
    const char* const start = mAt;
    while (mAt < mEnd && std::strchr(",]} \t\n\r", *mAt) == nullptr && *mAt != '\0')
      out.push_back(*mAt++);
    return mAt != start;
  }

  bool array(std::string& out, int depth)
  {
    out.push_back(*mAt++);
    skipSpace(out);
    if (mAt < mEnd && *mAt == ']') {
      out.push_back(*mAt++);
      return true;
    }
    for (;;) {
      if (!value(out, depth))
        return false;
      skipSpace(out);
      if (mAt >= mEnd)
        return false;
      if (*mAt == ']') {
        out.push_back(*mAt++);
        return true;
      }
      if (*mAt != ',')
        return false;
      out.push_back(*mAt++);
      skipSpace(out);
    }
  }

  // The members kept, in their order, written after the brace already in `out`.
  static void flush(std::string& out, const std::vector<Member>& members)
  {
    bool first = true;
    for (std::size_t i = 0; i < members.size(); ++i) {
      bool repeated = false;
      for (std::size_t j = i + 1; j < members.size() && !repeated; ++j)
        repeated = members[j].mKey == members[i].mKey;
      if (repeated && members[i].mContainer)
        continue;
      if (!first)
        out.push_back(',');
      out += members[i].mText;
      first = false;
    }
  }

  bool object(std::string& out, int depth)
  {
    out.push_back(*mAt++);
    std::vector<Member> members;
    std::string ignored;
    skipSpace(ignored);
    if (mAt < mEnd && *mAt == '}') {
      out.push_back(*mAt++);
      return true;
    }
    for (;;) {
      Member member;
      const bool read = string(member.mText, &member.mKey) && (skipSpace(member.mText), true) && mAt < mEnd &&
                        *mAt == ':' && (member.mText.push_back(*mAt++), skipSpace(member.mText), true) &&
                        (member.mContainer = mAt < mEnd && (*mAt == '{' || *mAt == '['), value(member.mText, depth));
      if (!read) {
        // What follows is not read: the members so far, then the member begun.
        flush(out, members);
        if (!members.empty() && !member.mText.empty())
          out.push_back(',');
        out += member.mText;
        return false;
      }
      members.push_back(member);
      skipSpace(ignored);
      if (mAt < mEnd && *mAt == '}') {
        flush(out, members);
        out.push_back(*mAt++);
        return true;
      }
      if (mAt >= mEnd || *mAt != ',') {
        flush(out, members);
        return false;
      }
      ++mAt;
      skipSpace(ignored);
    }
  }

  const char* mAt;
  const char* const mEnd;
};

} // namespace TvsFuzzSupport

// Qt 5.15's JSON parser loses the first value of a key that an object repeats when that value
// is an array or an object (a few bytes per repetition): a fault of Qt's that no caller can
// avoid, and that no suppression can name (Qt is built without frame pointers: the sanitizers'
// fast unwinder stops inside it). Every call of QJsonDocument::fromJson in a target that
// includes this header, the libraries' included, comes here first (the program's definition
// comes before Qt's) and hands the parser the text without the values it would lose, which
// gives the same document. The parse runs inside the leak check.
QJsonDocument QJsonDocument::fromJson(const QByteArray& json, QJsonParseError* error)
{
  using Parse = QJsonDocument (*)(const QByteArray&, QJsonParseError*);
  static const Parse parse =
      reinterpret_cast<Parse>(dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError"));
  if (!parse)
    std::abort();
  return parse(TvsFuzzSupport::LostValueFilter(json).filtered(), error);
}
