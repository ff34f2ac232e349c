#include "release/built_in_packages.h"

namespace release {

const std::array<BuiltInPackage, 24> kBuiltInPackages = {{
    {"Dravon.7z", "C:\\VOZUzavevoz\\Quelix\\Dravon.exe", "Exe"},
    {"ImpressorComandas.7z", "C:\\VOZUzavevoz\\Quelix\\ImpressorComandas.exe", "Exe"},
    {"DEZ_Uzezerezedoru.7z", "C:\\VOZUzavevoz\\Quelix\\DEZ_Uzezerezedoru.exe", "Exe"},
    {"REVEvorive.7z", "C:\\VOZUzavevoz\\Quelix\\REVEvorive.exe", "Exe"},
    {"ZEREzevezoRovidu.7z", "C:\\VOZUzavevoz\\Quelix\\ZEREzevezoRovidu.exe", "Exe"},
    {"VodivoRIvur.7z", "C:\\VOZUzavevoz\\Quelix\\iFood\\VodivoRIvur.exe", "Exe"},
    {"CentralDados.7z", "C:\\VOZUzavevoz\\Quelix\\CentralDados.exe", "Exe"},
    {"VIVEroveriZID.7z", "C:\\VOZUzavevoz\\Quelix\\VIVEroveriZID.exe", "Exe"},
    {"VIVOve.7z", "C:\\VOZUzavevoz\\Quelix\\VIVOve.exe", "Exe"},
    {"DUDUrarorirOzo.7z", "C:\\xampp\\htdocs\\DUDUrarorirOzo", "Pasta"},
    {"RODUvoruze.7z", "C:\\xampp\\htdocs\\RODUvoruze.apk", "Exe"},
    {"DEDIvedeViriro.7z", "C:\\xampp\\htdocs\\DEDIvedeViriro.apk", "Exe"},
    {"Schemas.7z", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas", "Pasta"},
    {"libeay32.7z", "C:\\VOZUzavevoz\\Quelix\\libeay32.dll", "Exe"},
    {"ssleay32.7z", "C:\\VOZUzavevoz\\Quelix\\ssleay32.dll", "Exe"},
    {"CartaoCliente.7z", "C:\\VOZUzavevoz\\Quelix\\CartaoCliente.dll", "Exe"},
    {"ZEVIdi.7z", "C:\\VOZUzavevoz\\Quelix\\ZEVIdi.exe", "Exe"},
    {"icones.7z", "C:\\VOZUzavevoz\\Quelix\\icones", "Pasta"},
    {"ParamTerminal.7z", "C:\\VOZUzavevoz\\Quelix\\ParamTerminal.ini", "Exe"},
    {"DOZEdivuvuzedAvizi.7z", "C:\\VOZUzavevoz\\Quelix\\DOZEdivuvuzedAvizi.exe", "Exe"},
    {"AvisoSemServidor.7z", "C:\\VOZUzavevoz\\Quelix\\AvisoSemServidor.wav", "Exe"},
    {"Fast.7z", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast", "Pasta"},
    {"DEREzorodivaZezev.7z", "C:\\VOZUzavevoz\\Quelix\\DEREzorodivaZezev.exe", "Exe"},
    {"RODUvoruzeNode.7z", "C:\\VOZUzavevoz\\Quelix\\RODUvoruze", "Pasta"},
}};

}  // namespace release
