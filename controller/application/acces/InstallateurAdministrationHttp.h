// Run by the run once the SOAP services' auxiliaries are installed: the HTTP
// administration, when the web administration is enabled (the switch
// -administration <port> enables it, on that port, in the settings file
// for the next starts too). Its URL is reserved for the account the
// controller runs as when nobody reserved it, then the server starts; a
// server that does not start leaves its line in FEchecAdministrationHttp,
// naming its URL, the cause and the settings to change, and the run goes
// on. The run stops the server after the sessions (Arreter); its scope
// closes and releases it, before what the subsystems registered.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

QL_RESOURCESTRING(InstallateurAdministrationHttp_RS_PortIncorrect_S,
                  u"Option -administration : « %s » n'est pas un port TCP (un nombre de 1 à 65535).")
QL_RESOURCESTRING(InstallateurAdministrationHttp_RS_ReservationImpossible_SS,
                  u"L'adresse %s du serveur d'administration ne peut pas être réservée pour ce compte : %s.")
QL_RESOURCESTRING(InstallateurAdministrationHttp_RS_DemarrageImpossible_SSS,
                  u"Le serveur d'administration ne démarre pas sur %s : %s. Choisissez un port libre (option "
                  u"-administration <port>, ou PORTTCP sous PARAMETRESSERVICEWEBADMIN dans %s) ; si l'adresse est "
                  u"réservée pour un autre compte, lancez le contrôleur sous ce compte ou retirez cette réservation "
                  u"(Quorlane/ConfigurationServeurHttp.json sous le dossier de données).")

// A start refused because the administration server, switched on, cannot
// listen while the user base is not in service either: the controller
// could neither serve nor be administered. Also a switch -administration
// whose port is not one, and a URL that cannot be reserved.
QL_DECLARER_EXCEPTION(EAdministrationHttpImpossible, Exception)

// AMessage without its final full stops and blanks: it is quoted inside a
// sentence.
String SansPointFinal(String AMessage);

TPorteeEnregistrements InstallerAdministrationHttp(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurAdministrationHttp{
    u"InstallerAdministrationHttp", InstallerAdministrationHttp, {}, {}};

}  // namespace ql
