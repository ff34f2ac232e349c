-- The suite's databases, empty: the local database `quelix`, the messaging
-- module's `doveriroverazi` and the maker's release portal
-- `duzivazurezeduziv`, with the tables and columns the updater reads and
-- writes. The demo's sandbox fills them afterwards (the messaging module's
-- settings table stays empty so the updater writes its defaults); the tests
-- load them with the rows of tests/support/mariadb/fixture.sql.

DROP DATABASE IF EXISTS `quelix`;
CREATE DATABASE `quelix` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

CREATE TABLE `quelix`.`configuracoes` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `ultima_atualizacao` VARCHAR(6) NULL,
  `versao_sistema` VARCHAR(20) NULL,
  `versao_bd` VARCHAR(6) NULL,
  `restaurante_miniimpressora` VARCHAR(5) NULL,
  `UtilizaWhatsAPP` VARCHAR(5) NULL,
  `UtilizaMobileForcaVendas` VARCHAR(5) NULL,
  `backupautomatico` VARCHAR(5) NULL,
  `Utilizaifood` VARCHAR(5) NULL,
  `ExportaCardapioWEB` VARCHAR(5) NULL,
  `restaurante` VARCHAR(5) NULL,
  `MesasServidorImpressao` INT NULL,
  `FtpAtualizacoes` VARCHAR(150) NULL,
  `HostFtp` VARCHAR(15) NULL,
  `UsuarioFtp` VARCHAR(30) NULL,
  `SenhaFtp` VARCHAR(30) NULL,
  `ConsultaServerIP` VARCHAR(15) NULL,
  `ConsultaServerUsuario` VARCHAR(30) NULL,
  `ConsultaServerSenha` VARCHAR(30) NULL,
  `ConsultaServerBase` VARCHAR(30) NULL,
  `HabilitaNFe` VARCHAR(1) NULL,
  `HabilitaNFCe` VARCHAR(1) NULL,
  `HabilitaTef` VARCHAR(1) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;

CREATE TABLE `quelix`.`terminais` (
  `Id` INT NOT NULL AUTO_INCREMENT,
  `numero_terminal` VARCHAR(30) NULL,
  `Microterminal` VARCHAR(5) NULL,
  `BaixarVersaoNova` VARCHAR(5) NULL,
  `Mensagem` VARCHAR(255) NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB;

CREATE TABLE `quelix`.`parametros` (
  `Id` INT NOT NULL AUTO_INCREMENT,
  `Fantasia_empre` VARCHAR(60) NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB;

CREATE TABLE `quelix`.`cest` (
  `Id` INT NOT NULL AUTO_INCREMENT,
  `codigo` VARCHAR(7) NULL,
  `descricao` VARCHAR(255) NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB;

DROP DATABASE IF EXISTS `doveriroverazi`;
CREATE DATABASE `doveriroverazi` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

CREATE TABLE `doveriroverazi`.`configuracoes` (
  `Id` INT NOT NULL AUTO_INCREMENT,
  `IdEmpresa` INT NULL,
  `PrevisaoEntrega` INT NULL,
  `PrevisaoRetirada` INT NULL,
  `ValorEntrega1` DOUBLE NULL,
  `ValorEntrega2` DOUBLE NULL,
  `ValorEntrega3` DOUBLE NULL,
  `ValorEntrega4` DOUBLE NULL,
  `ValorEntrega5` DOUBLE NULL,
  `ValorEntrega6` DOUBLE NULL,
  `ValorEntrega7` DOUBLE NULL,
  `ValorEntrega8` DOUBLE NULL,
  `ValorEntrega9` DOUBLE NULL,
  `ValorEntrega10` DOUBLE NULL,
  `DistanciaMax1` DOUBLE NULL,
  `DistanciaMax2` DOUBLE NULL,
  `DistanciaMax3` DOUBLE NULL,
  `DistanciaMax4` DOUBLE NULL,
  `DistanciaMax5` DOUBLE NULL,
  `DistanciaMax6` DOUBLE NULL,
  `DistanciaMax7` DOUBLE NULL,
  `DistanciaMax8` DOUBLE NULL,
  `DistanciaMax9` DOUBLE NULL,
  `DistanciaMax10` DOUBLE NULL,
  `DistanciaMaxima` DOUBLE NULL,
  `ValorPedidoMinimo` DOUBLE NULL,
  `ValorEntregaMedia` DOUBLE NULL,
  `MostrarPerguntaNovoCadastro` VARCHAR(3) NULL,
  `MostrarMensagenBoasVindas` VARCHAR(3) NULL,
  `EmiteBeepReceberMsg` VARCHAR(3) NULL,
  `UtilizaDelivery` VARCHAR(5) NULL,
  `EnviaImagensCardapio` VARCHAR(5) NULL,
  `ImprimePedidos` VARCHAR(5) NULL,
  `CobraTaxaEntrega` VARCHAR(5) NULL,
  `BootAtivo` VARCHAR(5) NULL,
  `PerguntaSeEntrega` VARCHAR(5) NULL,
  `BuscaUltimoPrecoCliente` VARCHAR(5) NULL,
  `AceitaQuantFracionada` VARCHAR(5) NULL,
  `SolicitaCadastroCliente` VARCHAR(5) NULL,
  `ReenviarLink` VARCHAR(5) NULL,
  `SomenteEnvioFila` VARCHAR(5) NULL,
  `AutoUpdateJS` VARCHAR(5) NULL,
  `SexoAtendente` VARCHAR(10) NULL,
  `NomeAtendente` VARCHAR(30) NULL,
  `AvisoNovoPedido` VARCHAR(20) NULL,
  `WhatsAviso1` VARCHAR(20) NULL,
  `WhatsAviso2` VARCHAR(20) NULL,
  `LogoMensangem` VARCHAR(300) NULL,
  `TempoInatividade` VARCHAR(12) NULL,
  `IntervaloAposPedido` VARCHAR(12) NULL,
  `IntervaloEnvios` VARCHAR(12) NULL,
  `HorarioInicioSegunda` VARCHAR(8) NULL,
  `HorarioFinalSegunda` VARCHAR(8) NULL,
  `HorarioInicioTerca` VARCHAR(8) NULL,
  `HorarioFinalTerca` VARCHAR(8) NULL,
  `HorarioInicioQuarta` VARCHAR(8) NULL,
  `HorarioFinalQuarta` VARCHAR(8) NULL,
  `HorarioInicioQuinta` VARCHAR(8) NULL,
  `HorarioFinalQuinta` VARCHAR(8) NULL,
  `HorarioInicioSexta` VARCHAR(8) NULL,
  `HorarioFinalSexta` VARCHAR(8) NULL,
  `HorarioInicioSabado` VARCHAR(8) NULL,
  `HorarioFinalSabado` VARCHAR(8) NULL,
  `HorarioInicioDomingo` VARCHAR(8) NULL,
  `HorarioFinalDomingo` VARCHAR(8) NULL,
  PRIMARY KEY (`Id`)
) ENGINE=InnoDB;

DROP DATABASE IF EXISTS `duzivazurezeduziv`;
CREATE DATABASE `duzivazurezeduziv` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

CREATE TABLE `duzivazurezeduziv`.`clientes` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `codigo` VARCHAR(10) NULL,
  `versao_sistema` VARCHAR(20) NULL,
  `versao_bd` VARCHAR(6) NULL,
  `ScriptRodar` LONGTEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;

CREATE TABLE `duzivazurezeduziv`.`ArquivosAtualizacao` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `Arquivo` VARCHAR(50) NULL,
  `CaminhoRemoto` VARCHAR(255) NULL,
  `CaminhoLocal` VARCHAR(255) NULL,
  `ExePasta` VARCHAR(5) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;
