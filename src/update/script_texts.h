// The operator's texts of the database update: the scripts archive, the
// numbered scripts, the triggers file and their error-list lines.
#pragma once

#include "update/row_texts.h"

namespace update::script_texts {

// The scripts archive in the release folder (release/release_folder.h).
inline constexpr const char* kScriptsArchiveName = "Scripts.7z";

inline constexpr const char* kDownloadingScripts = "Baixando scripts de atualização";
inline constexpr const char* kScriptsDownloaded = "Scripts baixados com sucesso";
inline constexpr const char* kScriptsDownloadFailed = "Falha ao baixar os scripts";
// Ours: the run stops with the suite closed; its error list says why.
inline constexpr const char* kScriptsNotDownloaded = "Falha ao baixar os scripts: ";
inline constexpr const char* kExtractingScripts = "Descompactando Scripts de Atualização e TriggersProcedures";
inline constexpr const char* kUnzipLocation = "(UnZip) C:\\VOZUzavevoz\\Quelix\\atualizacoes\\";
inline constexpr const char* kScriptsExtracted = "Scripts extraídos com sucesso";
inline constexpr const char* kErrorPrefix = row_texts::kErrorLocation;

// "Compilando scripts: (" + installed + " de " + released + ")" before the series, then
// "Compilando scripts: (" + number + "  de  " + released + ")" for each script.
inline constexpr const char* kCompiling = "Compilando scripts: (";
inline constexpr const char* kCompilingSeries = " de ";
inline constexpr const char* kCompilingScript = "  de  ";
inline constexpr const char* kScriptLabel = "Script: ";
inline constexpr const char* kUpdatingDatabase = "Atualizando Banco de Dados";
inline constexpr const char* kTriggersFile = "TriggersProcedures.sql";
inline constexpr const char* kCompilingTriggers = "Compilando scripts: (Triggers E Procedures.sql)";

inline constexpr const char* kScriptErrorPrefix = "Erro no script: ";
inline constexpr const char* kScriptErrorMessage = " - Mensagem de erro: ";
inline constexpr const char* kStatementPrefix = "SQL: ";
inline constexpr const char* kScriptNotFound = " - Não encontrado !";
inline constexpr const char* kUpdateCancelledLine = "Atualização cancelada !";
inline constexpr const char* kUpdateCancelledNotice = "Atualização CANCELADA ! Por favor verifique os erros na lista !";

// Ours: a scripts archive 7-Zip could not extract whole stops the run, as a missing one does.
inline constexpr const char* kScriptsExtractionFailed = "Falha ao descompactar os scripts";
inline constexpr const char* kCannotExtractScripts = "Não foi possível EXTRAIR o arquivo: ";
inline constexpr const char* kArchiverSays = " - ";
inline constexpr const char* kCannotMoveScript = "Não foi possível MOVER o script: ";
// Ours: what a cut-off run left where the scripts are extracted, and could not be removed.
inline constexpr const char* kCannotClearStaging = "Não foi possível APAGAR o que ficou de uma execução interrompida: ";

// Ours: a numbered script a cut-off run had begun goes on after its last completed statement.
inline constexpr const char* kResumedAction = "Retomando script ";
inline constexpr const char* kResumedLocation = "Comandos já executados pela atualização interrompida: ";
inline constexpr const char* kResumedLocationOf = " de ";

// Ours: a statement whose connection went away before its end could be kept with its progress.
inline constexpr const char* kConnectionLost = "a conexão com o banco de dados foi perdida";

// Ours: the label of the error lines of the extra SQL the portal names for this client.
inline constexpr const char* kPortalSqlLabel = "SQL do servidor";

// Statement errors that say the change is already in the database (case-sensitive, in this order).
inline constexpr const char* kAlreadyApplied[] = {"Duplicate column", "create database", "Duplicate entry",
                                                  "Duplicate key", "already exists"};

}  // namespace update::script_texts
