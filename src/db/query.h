// A statement with bound parameters whose rows are read into memory and then
// read by field name, the way the updater reads settings, the portal's
// release row and the package catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace db {

// A value for a `?` of the statement, sent apart from the SQL text so that it
// can never change what the statement does.
class Param {
 public:
  enum class Kind { Null, Text, Integer, Real };

  static Param null() { return Param(); }
  Param(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}  // NOLINT: implicit on purpose
  Param(const char* text) : kind_(Kind::Text), text_(text) {}             // NOLINT
  Param(std::int64_t value) : kind_(Kind::Integer), integer_(value) {}    // NOLINT
  Param(int value) : kind_(Kind::Integer), integer_(value) {}             // NOLINT
  Param(double value) : kind_(Kind::Real), real_(value) {}                // NOLINT

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  const std::int64_t& integer() const { return integer_; }
  const double& real() const { return real_; }

 private:
  Param() = default;
  Kind kind_ = Kind::Null;
  std::string text_;
  std::int64_t integer_ = 0;
  double real_ = 0;
};

// One field of the current row. NULL is kept apart from the empty text.
class Field {
 public:
  Field(std::string_view name, const std::optional<std::string>* value) : name_(name), value_(value) {}

  std::string_view name() const { return name_; }
  bool isNull() const { return !value_->has_value(); }
  const std::optional<std::string>& value() const { return *value_; }
  // NULL reads as the empty text, as the suite's own programs read it.
  std::string asString() const { return value_->value_or(std::string()); }
  // NULL reads as 0; a text that is no integer throws Error.
  std::int64_t asInteger() const;

 private:
  std::string_view name_;
  const std::optional<std::string>* value_;
};

class Query {
 public:
  explicit Query(Connection& connection) : connection_(connection) {}

  // Replaces the statement and closes the query. Parameters are written `?`.
  void setSql(std::string sql);
  const std::string& sql() const { return sql_; }

  // Runs the statement and keeps all its rows; the first row is current.
  // Throws Error with the server's number and text.
  void open(const std::vector<Param>& params = {});
  // Runs a statement that returns no rows; gives the number of affected rows.
  std::uint64_t execute(const std::vector<Param>& params = {});
  void close();

  bool isOpen() const { return open_; }
  std::size_t rowCount() const { return rows_.size(); }
  bool eof() const { return current_ >= rows_.size(); }
  void first() { current_ = 0; }
  void next() {
    if (current_ < rows_.size()) ++current_;
  }
  const std::vector<std::string>& fieldNames() const { return names_; }
  // True when the result has a column of this name (letter case ignored).
  bool hasField(std::string_view name) const;
  // Field names compare without regard to case. Throws Error when the query
  // has no such field or no current row.
  Field fieldByName(std::string_view name) const;

 private:
  using Row = std::vector<std::optional<std::string>>;

  void run(const std::vector<Param>& params, bool keepRows);
  void runText(bool keepRows);
  void runPrepared(const std::vector<Param>& params, bool keepRows);

  Connection& connection_;
  std::string sql_;
  bool open_ = false;
  std::uint64_t affected_ = 0;
  std::vector<std::string> names_;
  std::vector<Row> rows_;
  std::size_t current_ = 0;
};

}  // namespace db
