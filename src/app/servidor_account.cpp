#include "app/servidor_account.h"

#include "window/password_cipher.h"

namespace app {

void grantServidorAccount(window::WindowState& state) {
  if (state.settings.servidorAccountPassword.empty()) return;
  const window::PasswordCipher cipher(state.settings.sourceAlphabet, state.settings.targetAlphabet);
  db::Connection& connection = state.ConexaoLocal;
  // GRANT and IDENTIFIED BY take no bound parameters: the password goes in as
  // a literal quoted by the connector. These forms work on MariaDB and MySQL 8.
  const std::string password = connection.quote(cipher.DescriptografaSenha(state.settings.servidorAccountPassword));
  connection.execute("CREATE USER IF NOT EXISTS 'Servidor'@'%' IDENTIFIED BY " + password);
  connection.execute("ALTER USER 'Servidor'@'%' IDENTIFIED BY " + password);
  connection.execute("GRANT ALL PRIVILEGES ON *.* TO 'Servidor'@'%' WITH GRANT OPTION");
  connection.execute("FLUSH PRIVILEGES");
}

}  // namespace app
