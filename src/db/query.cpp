#include "db/query.h"

#include <mysql.h>

#include <charconv>
#include <memory>

#include "db/nonblocking_call.h"
#include "sysutil/text_helpers.h"

namespace db {
namespace {

bool sameName(std::string_view a, std::string_view b) { return sysutil::equalsIgnoringAsciiCase(a, b); }

struct StatementCloser {
  void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
using StatementHandle = std::unique_ptr<MYSQL_STMT, StatementCloser>;

struct ResultFreer {
  void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultFreer>;

Error statementError(MYSQL_STMT* stmt, Connection& connection) {
  const unsigned number = mysql_stmt_errno(stmt);
  // Lost-connection errors also show on the connection; let it notice.
  if (number == 2006 || number == 2013) connection.lastError();
  return Error(number, mysql_stmt_error(stmt));
}

}  // namespace

std::int64_t Field::asInteger() const {
  if (isNull()) return 0;
  const std::string& text = **value_;
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  if (begin < end && text[begin] == '+') ++begin;
  std::int64_t number = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, number);
  if (begin == end || ec != std::errc() || ptr != text.data() + end)
    throw Error(0, "'" + text + "' is not a valid integer value");
  return number;
}

void Query::setSql(std::string sql) {
  close();
  sql_ = std::move(sql);
}

void Query::close() {
  open_ = false;
  names_.clear();
  rows_.clear();
  current_ = 0;
}

void Query::open(const std::vector<Param>& params) {
  run(params, true);
  open_ = true;
}

std::uint64_t Query::execute(const std::vector<Param>& params) {
  run(params, false);
  return affected_;
}

bool Query::hasField(std::string_view name) const {
  for (const std::string& own : names_) {
    if (sameName(own, name)) return true;
  }
  return false;
}

Field Query::fieldByName(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (sameName(names_[i], name)) {
      if (eof()) throw Error(0, "No current row for field '" + std::string(name) + "'");
      return Field(names_[i], &rows_[current_][i]);
    }
  }
  throw Error(0, "Field '" + std::string(name) + "' not found");
}

void Query::run(const std::vector<Param>& params, bool keepRows) {
  close();
  affected_ = 0;
  if (params.empty()) {
    runText(keepRows);
  } else {
    runPrepared(params, keepRows);
  }
}

void Query::runText(bool keepRows) {
  MYSQL* mysql = connection_.handle();
  const ServerWait& wait = connection_.serverWait();
  if (realQuery(mysql, wait, sql_.data(), sql_.size()) != 0) throw connection_.lastError();
  bool first = true;
  for (;;) {
    ResultHandle result(storeResult(mysql, wait));
    if (result) {
      if (first && keepRows) {
        const unsigned count = mysql_num_fields(result.get());
        const MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
        for (unsigned i = 0; i < count; ++i) names_.emplace_back(fields[i].name, fields[i].name_length);
        rows_.reserve(mysql_num_rows(result.get()));
        while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
          const unsigned long* lengths = mysql_fetch_lengths(result.get());
          Row values(count);
          for (unsigned i = 0; i < count; ++i)
            if (row[i]) values[i].emplace(row[i], lengths[i]);
          rows_.push_back(std::move(values));
        }
      }
    } else if (mysql_field_count(mysql) != 0) {
      throw connection_.lastError();
    } else if (first) {
      affected_ = mysql_affected_rows(mysql);
    }
    first = false;
    const int more = nextResult(mysql, wait);
    if (more < 0) break;
    if (more > 0) throw connection_.lastError();
  }
}

void Query::runPrepared(const std::vector<Param>& params, bool keepRows) {
  MYSQL* mysql = connection_.handle();
  StatementHandle stmt(mysql_stmt_init(mysql));
  if (!stmt) throw connection_.lastError();
  const ServerWait& wait = connection_.serverWait();
  int failed = 0;
  runNonBlocking(
      mysql, wait, [&] { return mysql_stmt_prepare_start(&failed, stmt.get(), sql_.data(), sql_.size()); },
      [&](int status) { return mysql_stmt_prepare_cont(&failed, stmt.get(), status); });
  if (failed != 0) throw statementError(stmt.get(), connection_);

  const unsigned long expected = mysql_stmt_param_count(stmt.get());
  if (expected != params.size())
    throw Error(0, "The statement has " + std::to_string(expected) + " parameters but " +
                       std::to_string(params.size()) + " values were given");

  std::vector<MYSQL_BIND> binds(params.size());
  std::vector<unsigned long> lengths(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    MYSQL_BIND& bind = binds[i];
    const Param& param = params[i];
    switch (param.kind()) {
      case Param::Kind::Null: bind.buffer_type = MYSQL_TYPE_NULL; break;
      case Param::Kind::Text:
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = const_cast<char*>(param.text().data());
        lengths[i] = param.text().size();
        bind.buffer_length = lengths[i];
        bind.length = &lengths[i];
        break;
      case Param::Kind::Integer:
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = const_cast<std::int64_t*>(&param.integer());
        break;
      case Param::Kind::Real:
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = const_cast<double*>(&param.real());
        break;
    }
  }
  if (!binds.empty() && mysql_stmt_bind_param(stmt.get(), binds.data()) != 0)
    throw statementError(stmt.get(), connection_);
  runNonBlocking(
      mysql, wait, [&] { return mysql_stmt_execute_start(&failed, stmt.get()); },
      [&](int status) { return mysql_stmt_execute_cont(&failed, stmt.get(), status); });
  if (failed != 0) throw statementError(stmt.get(), connection_);

  ResultHandle meta(mysql_stmt_result_metadata(stmt.get()));
  if (!meta) {
    affected_ = mysql_stmt_affected_rows(stmt.get());
    return;
  }
  if (!keepRows) return;  // closing the statement drops the rows

  // Every column is fetched as text, whatever its type, as the text protocol gives it.
  const unsigned count = mysql_num_fields(meta.get());
  const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
  for (unsigned i = 0; i < count; ++i) names_.emplace_back(fields[i].name, fields[i].name_length);

  constexpr std::size_t kInitialBuffer = 256;
  std::vector<std::vector<char>> buffers(count, std::vector<char>(kInitialBuffer));
  std::vector<MYSQL_BIND> results(count);
  std::vector<unsigned long> resultLengths(count);
  std::vector<my_bool> nulls(count);
  std::vector<my_bool> truncated(count);
  for (unsigned i = 0; i < count; ++i) {
    results[i].buffer_type = MYSQL_TYPE_STRING;
    results[i].buffer = buffers[i].data();
    results[i].buffer_length = buffers[i].size();
    results[i].length = &resultLengths[i];
    results[i].is_null = &nulls[i];
    results[i].error = &truncated[i];
  }
  if (count > 0 && mysql_stmt_bind_result(stmt.get(), results.data()) != 0)
    throw statementError(stmt.get(), connection_);
  runNonBlocking(
      mysql, wait, [&] { return mysql_stmt_store_result_start(&failed, stmt.get()); },
      [&](int status) { return mysql_stmt_store_result_cont(&failed, stmt.get(), status); });
  if (failed != 0) throw statementError(stmt.get(), connection_);

  for (;;) {
    const int status = mysql_stmt_fetch(stmt.get());
    if (status == MYSQL_NO_DATA) break;
    if (status == 1) throw statementError(stmt.get(), connection_);
    Row row(count);
    for (unsigned i = 0; i < count; ++i) {
      if (nulls[i]) continue;
      if (resultLengths[i] <= buffers[i].size()) {
        row[i].emplace(buffers[i].data(), resultLengths[i]);
        continue;
      }
      std::string whole(resultLengths[i], '\0');
      MYSQL_BIND column{};
      column.buffer_type = MYSQL_TYPE_STRING;
      column.buffer = whole.data();
      column.buffer_length = whole.size();
      unsigned long wholeLength = 0;
      column.length = &wholeLength;
      if (mysql_stmt_fetch_column(stmt.get(), &column, i, 0) != 0) throw statementError(stmt.get(), connection_);
      whole.resize(std::min<std::size_t>(wholeLength, whole.size()));
      row[i] = std::move(whole);
    }
    rows_.push_back(std::move(row));
  }
}

}  // namespace db
