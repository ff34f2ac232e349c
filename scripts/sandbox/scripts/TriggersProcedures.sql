-- Triggers e procedures do sistema, recriados a cada atualização.
DROP TRIGGER IF EXISTS tg_mesas_situacao;
DROP PROCEDURE IF EXISTS sp_ocupa_mesa;

DELIMITER $$

CREATE TRIGGER tg_mesas_situacao BEFORE UPDATE ON mesas
FOR EACH ROW
BEGIN
  IF NEW.situacao NOT IN ('Livre', 'Ocupada', 'Reservada') THEN
    SET NEW.situacao = 'Livre';
  END IF;
END$$

CREATE PROCEDURE sp_ocupa_mesa(IN p_numero INT)
BEGIN
  UPDATE mesas SET situacao = 'Ocupada' WHERE numero = p_numero;
END$$

DELIMITER ;
