// The impersonation object of the HTTP administration: a request of the
// hosting console names, in its header kEnteteIdSessionAdministrateurHttp
// ("X-IdSessionAdministrateur", web/http/TraitementRequeteHttp.h), an
// administration session the controller holds; the request's handler runs
// with that session current, and the previous current session comes back
// after it.
//
// A session is taken when its who-object is a user of the user base
// (answers IQuiUtilisateurUTI) or the administrator of the first connection;
// any other (a product's client, the application itself, the anonymous
// administrator) leaves the request under no impersonation. For
// development, the option IdentUtilisateurSimuleConsoleHebergement (when not
// 0) stands in for a missing header: the request runs as that user, in a
// session of fixed identifier kept between requests and made again when the
// option names another user.
//
// The header's value is a bearer identifier: the trace never holds it
// (kValeurMasqueeHttp stands for it, as for every header that carries a
// credential).
// The trace ("DebugConsoleHeb/DebugConsoleHeb.traces" under the journals'
// folder) starts empty and writes only when the option
// TracesSessionsUtilisateurs is on at creation.
//
//   auto impersonnalisation = Creer<TImpersonnalisationUtilisateurConsoleHeb>(sessions, dossierJournaux, journal);
//   std::unique_ptr<TObject> contexte = impersonnalisation->Impersonnaliser(echange);
//   ... the handler ...
//   impersonnalisation->Desimpersonnaliser(contexte);  // also when the handler raised
//
// Main thread only: the current session belongs to it.
#pragma once

#include <cstdint>
#include <memory>

#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/TraceSimple.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/I_ImpersonnalisationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_EntetesInconnus,
                  u"TImpersonnalisationUtilisateurConsoleHeb.Impersonnaliser () : %s")
QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_PasDEntete, u"Pas d'entête trouvée -> pas d'impersonnalisation")
QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_EnteteTrouvee,
                  u"Entete avec Id Session trouvée. Id session = \"%s\"")
QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_SessionNonTrouvee, u"Session non trouvée")
QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_SessionTrouvee, u"Session trouvée")
QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_PasDImpersonnalisation, u"Pas d'impersonnalisation")
QL_RESOURCESTRING(ImpersonnalisationConsoleHeb_RS_UtilisateurSimule,
                  u"Console d'hébergement : les requêtes sans session d'administration s'exécutent en tant que "
                  u"l'utilisateur simulé %d (option IdentUtilisateurSimuleConsoleHebergement).")

class TImpersonnalisationUtilisateurConsoleHeb
    : public TImplemente<TObjetInterfacable, IImpersonnalisationUtilisateur> {
  QL_CLASSE(TImpersonnalisationUtilisateurConsoleHeb, TObjetInterfacable)

 public:
  // The session of the simulated user.
  static constexpr TGUID kIdSessionUtilisateurSimule = QL_GUID("{CB0233E1-E3EF-4D84-B62D-D624583010EE}");
  static constexpr char16_t kNomTrace[] = u"DebugConsoleHebergement";
  static constexpr char16_t kDossierTrace[] = u"DebugConsoleHeb";
  static constexpr char16_t kFichierTrace[] = u"DebugConsoleHeb.traces";

  // ADossierJournaux: the journals' folder, where the trace's folder goes.
  // AJournal (nil allowed) is told, once, when a simulated user stands in
  // for the header.
  TImpersonnalisationUtilisateurConsoleHeb(IPtr<IGestionSessionsUtilisateurs> ASessions, StringView ADossierJournaux,
                                           const IPtr<IAdminJournalEvenement>& AJournal);
  ~TImpersonnalisationUtilisateurConsoleHeb() override;

  // Raises EConvertError when the header is no braced GUID, and what the
  // sessions manager raises when it makes the simulated user's session.
  [[nodiscard]] std::unique_ptr<TObject> Impersonnaliser(TEchangeServeurHttp& AEchange) override;
  // Raises EInvalidCast for an object Impersonnaliser did not give.
  void Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) override;

 private:
  // The request's other headers, as the exchange writes them, the values
  // of those that carry credentials masked.
  static String EntetesInconnusMasques(const TEchangeServeurHttp& AEchange);
  // The session named by the header: the application's for the null
  // identifier, nil when there is none.
  IPtr<ISessionUtilisateur> SessionDeLEntete(const String& AEntete);
  // The simulated user's session, made again when it stands for another
  // user than AIdent.
  IPtr<ISessionUtilisateur> SessionUtilisateurSimule(int32_t AIdent);
  static bool EstSessionAdministration(const IPtr<ISessionUtilisateur>& ASession);

  IPtr<IGestionSessionsUtilisateurs> FSessions;
  std::unique_ptr<TTraceSimple> FTrace;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
