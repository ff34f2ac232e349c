#include "console/command_line.h"

#include "console/console_texts.h"
#include "sysutil/text_helpers.h"
#include "window/application_title.h"

namespace console {
namespace {

bool sameSwitch(const std::string& argument, std::string_view wanted) {
  return sysutil::equalsIgnoringAsciiCase(argument, wanted);
}

bool startsWithSwitch(const std::string& argument, std::string_view prefix) {
  return argument.size() >= prefix.size() && sameSwitch(argument.substr(0, prefix.size()), prefix);
}

}  // namespace

bool wantsConsole(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (sameSwitch(argument, kUnattendedSwitch) || argument == kHelpSwitch) return true;
  }
  return false;
}

ConsoleOptions parseConsoleOptions(const std::vector<std::string>& arguments) {
  ConsoleOptions options;
  for (const std::string& argument : arguments) {
    if (sameSwitch(argument, kUnattendedSwitch)) continue;
    if (argument == kHelpSwitch) {
      options.help = true;
    } else if (sameSwitch(argument, kBackgroundSwitch)) {
      options.backgroundIgnored = true;
    } else if (sameSwitch(argument, kYesSwitch)) {
      options.answerYes = true;
    } else if (startsWithSwitch(argument, kExportSwitch) && argument.size() > std::string_view(kExportSwitch).size()) {
      options.exportFile = argument.substr(std::string_view(kExportSwitch).size());
    } else if (options.problem.empty()) {
      options.problem = texts::kUnknownOption + argument;
    }
  }
  return options;
}

std::string helpText(const std::string& programName) {
  return std::string(window::kApplicationTitle) +
         " - atualização sem janela\n"
         "\n"
         "Uso: " +
         programName +
         " /Automatico [/Sim] [/Exportar=<arquivo>]\n"
         "     " +
         programName +
         " /?\n"
         "\n"
         "  /Automatico          faz uma atualização completa sem abrir a janela, como o botão\n"
         "                       \"Atualizar Sistema\", e mostra cada passo do andamento.\n"
         "  /Sim                 responde Sim a todas as perguntas (fechar o sistema principal\n"
         "                       aberto, continuar com a versão local já atualizada, tentar de\n"
         "                       novo um download). Sem esta opção a resposta é sempre Não:\n"
         "                       nada é fechado nem forçado.\n"
         "  /Exportar=<arquivo>  salva o andamento da atualização nesse arquivo ao final,\n"
         "                       como o botão de salvar da janela.\n"
         "  /?                   mostra esta ajuda.\n"
         "\n"
         "/SegundoPlano não vale neste modo: a atualização é feita na hora, sem o\n"
         "pré-download em segundo plano da janela.\n"
         "\n"
         "As mensagens do atualizador saem na saída de erros.\n"
         "Código de saída: 0 = finalizada COM SUCESSO, 1 = finalizada COM ERROS,\n"
         "                 2 = interrompida antes da finalização, ou nem iniciada (o motivo sai na\n"
         "                     saída de erros).\n";
}

}  // namespace console
