// What the user base shares with the sent-mail base: the login token of a
// user who opened it, what the base knows of a logged-in sender, the answer
// to an address check, the kinds of request of the sent-mail pages, and the
// base's exception.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/courriel/NomEtAdresseEMail.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The token by which a user who opened the sent-mail base is known; 0: none.
using TypeJetonLoginBBEE = uint32_t;
inline constexpr TypeJetonLoginBBEE kAucunJetonLoginBBEE = 0;

struct TypeInfosUtilisateurConnecteBBEE {
  TypeLoginOffusque AdresseExpediteur;     // the sender address
  TypeMotDePasseOffusque CleRecuperation;  // the recovery key given at login
  TDateTime DateLogin = 0;
};
QL_ARTICLE(TypeInfosUtilisateurConnecteBBEE, AdresseExpediteur, CleRecuperation, (DateLogin, ::ql::TypeInfoDateTime))

// How an address is known to the base (the three known forms are told apart
// by the base itself).
QL_ENUMERATION(TypeStatutAdresseBBEE, sa_Inconnue, sa_Connue, sa_ConnueAutre, sa_ConnueRecuperation)

// The input requests of the sent-mail pages.
QL_ENUMERATION(TypeHttpSaisieBEEAsync, hsba_VerifierAdresse, hsba_VerifierAdresseCreation,
               hsba_ListeCompteEtVerifierAdresse, hsba_CreerCompte, hsba_VerifierCleRecuperation,
               hsba_RecupererQuestionsSecretes, hsba_VerifierReponseSecrete, hsba_PartagerAdresse, hsba_ValiderComptes,
               hsba_EnvoyerCodeValidation, hsba_VerifierCodeValidation)

// The requests of the sent-mail consultation pages.
QL_ENUMERATION(TypeHttpSaisieBEEEmailsEnvoyes, sbee_ListeEMailsEnvoyes, sbee_DetailEMailEnvoye, sbee_SortieAffichage,
               sbee_AvecAnneeAnterieure)

QL_DECLARER_EXCEPTION(BBEEException, Exception)

// What became of a mail for one recipient; any status may follow any other.
QL_ENUMERATION(TypeStatutDestinataire, sdInconnu, sdEnvoye, sdOuvert, sdSpam, sdBounce)

// One recipient of a sent mail, in clear.
struct TypeInfoDestinataire {
  String AdresseDestinataire;
  TypeGenreDestinataireEMail GenreDestinataire = gdeDirect;
  TypeStatutDestinataire Statut = sdInconnu;
  String DerniereErreur;
  String NomDestinataire;
  friend bool operator==(const TypeInfoDestinataire&, const TypeInfoDestinataire&) = default;
};
QL_ARTICLE(TypeInfoDestinataire, AdresseDestinataire, GenreDestinataire, Statut, DerniereErreur, NomDestinataire)

// A sent mail as the consultation answers it, in clear; Contenu is empty in
// summaries, Destinataires at the positions of AdressesDestinataires.
struct TypeInfoCourrierEnvoye {
  String Sujet;
  String AdresseExpediteur;
  String NomExpediteur;
  String MessageId;
  TDateTime DateEnvoi = 0;
  std::vector<String> AdressesDestinataires;
  std::vector<TypeInfoDestinataire> Destinataires;
  String Contenu;
  bool ADesPiecesJointes = false;
  friend bool operator==(const TypeInfoCourrierEnvoye&, const TypeInfoCourrierEnvoye&) = default;
};
QL_ARTICLE(TypeInfoCourrierEnvoye, Sujet, AdresseExpediteur, NomExpediteur, MessageId,
           (DateEnvoi, ::ql::TypeInfoDateTime), AdressesDestinataires, Destinataires, Contenu, ADesPiecesJointes)

using TableauInfoCourriersEnvoyes = std::vector<TypeInfoCourrierEnvoye>;

}  // namespace ql
