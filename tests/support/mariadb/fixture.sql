-- The rows of the fixed schemas in their initial state, loaded after the
-- suite's databases of scripts/sandbox/schema.sql (which the demo's sandbox
-- uses too) at the start of a test run and again by tests that need a clean
-- state. Plain statements only: it is run both by the mariadb client and by
-- db::ScriptRunner.

INSERT INTO `quelix`.`configuracoes`
  (`id`, `ultima_atualizacao`, `versao_sistema`, `versao_bd`, `restaurante_miniimpressora`, `UtilizaWhatsAPP`,
   `UtilizaMobileForcaVendas`, `backupautomatico`, `Utilizaifood`, `ExportaCardapioWEB`, `restaurante`,
   `MesasServidorImpressao`, `FtpAtualizacoes`, `HostFtp`, `UsuarioFtp`, `SenhaFtp`, `ConsultaServerIP`,
   `ConsultaServerUsuario`, `ConsultaServerSenha`, `ConsultaServerBase`, `HabilitaNFe`, `HabilitaNFCe`, `HabilitaTef`)
VALUES
  (1, '000405', '2.0.405', '000405', 'False', 'False',
   'False', 'True', 'False', 'False', 'False',
   1, 'http://127.0.0.1/', '', '', '', '',
   '', '', '', 'N', 'N', 'N');

INSERT INTO `quelix`.`terminais` (`Id`, `numero_terminal`, `Microterminal`, `BaixarVersaoNova`, `Mensagem`)
VALUES (1, 'Servidor', 'False', 'False', NULL);

INSERT INTO `quelix`.`parametros` (`Id`, `Fantasia_empre`) VALUES (1, 'Padaria São João');
