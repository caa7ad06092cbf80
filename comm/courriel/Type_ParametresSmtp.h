// The SMTP settings (server, authentication, OAuth 2 application and tokens,
// TLS choices, time-out), the sender profiles, the sending bundle and one
// mail ready for SMTP. Plain values copied freely; Dupliquer gives a copy
// fit to cross threads (the strings and secret holders are values already).
#pragma once

#include <cstdint>
#include <vector>

#include "comm/courriel/I_MethodeEnvoiEMail.h"
#include "comm/courriel/NomEtAdresseEMail.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/authentification/Type_MethodesDeLogin.h"  // TypeScenarioOAuth
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

QL_RESOURCESTRING(ParametresSmtp_RS_ParametresIncomplets, u"Les paramètres d'envoi des e-mails sont incomplets.")
QL_RESOURCESTRING(ParametresSmtp_RS_AucunDestinataire,
                  u"Impossible d'envoyer un courrier électronique sans destinataire.")

QL_DECLARER_EXCEPTION(EParametresSmtp, Exception)

QL_ENUMERATION(TypeGenreAuthentificationSmtp, gasIdentifiantMotDePasse, gasOAuth)

inline constexpr uint16_t kPortTcpSmtpParDefaut = 587;
inline constexpr int64_t kTimeOutSmtpParDefautMs = 10000;

struct TypeConfigOAuthSmtp {
  TypeScenarioOAuth Scenario = soaCodeGrant;
  TypeLoginOffusque IdClient;
  TypeMotDePasseOffusque SecretClient;
  String PointTermAutorisation;
  String PointTermJeton;
  String PointTermPeripherique;
  String Etendue;
  bool Pkce = false;
  bool AvecJetons = false;
  TypeMotDePasseOffusque JetonAcces;
  TypeMotDePasseOffusque JetonActualisation;
  // When the access token expires: UTC milliseconds since 1601 (as
  // GetHorodatageUtcMs), a wall-clock instant that keeps its meaning once
  // stored and read back after a restart.
  int64_t ExpirationJetonAcces = 0;

  // An (empty) obfuscated value for the client and the tokens that have none.
  void CompleterValeursParDefaut();
  // Incomplete unless the token endpoint and the scope are set, tokens were
  // obtained or none is required, a client id is set, and the endpoint of
  // the scenario (authorisation or device) is set.
  [[nodiscard]] bool ParametresIncomplets(bool AJetonObligatoire) const;
  // The access token has expired at AMaintenantUtcMs (now when omitted).
  [[nodiscard]] bool JetonsOAuthAMettreAJour(int64_t AMaintenantUtcMs) const;
  [[nodiscard]] bool JetonsOAuthAMettreAJour() const;
  TypeConfigOAuthSmtp Dupliquer() const { return *this; }
  // Same scenario, endpoints, scope, flags, expiry, client and, with tokens,
  // both tokens.
  [[nodiscard]] bool MemeValeurQue(const TypeConfigOAuthSmtp& AConfig) const;
  // The four strings, the client id and secret all empty.
  [[nodiscard]] bool EstVide() const;
};

struct TypeConfigSmtp {
  String NomServeur;
  uint16_t PortTcpServeur = kPortTcpSmtpParDefaut;
  String NomClient;  // the name given in EHLO/HELO
  bool AvecAuthentification = false;
  TypeLoginOffusque Identifiant;
  TypeGenreAuthentificationSmtp GenreAuthentification = gasIdentifiantMotDePasse;
  TypeMotDePasseOffusque MotDePasse;
  TypeConfigOAuthSmtp ConfigOAuth;
  bool TLSImplicite = false;
  bool SansChiffrement = false;
  bool AccepterAnciennesVersionsTLS = false;
  int64_t TimeOut = kTimeOutSmtpParDefautMs;  // milliseconds a reply
  bool Confirmes = false;

  // NomClient, when empty, becomes the machine's DNS name in lower case;
  // empty obfuscated values where none; the same of ConfigOAuth.
  void CompleterValeursParDefaut();
  [[nodiscard]] bool ParametresIncomplets() const;
  [[nodiscard]] bool JetonsOAuthAMettreAJour(int64_t AMaintenantUtcMs) const;
  // Raises EParametresSmtp "Les paramètres d'envoi des e-mails sont
  // incomplets." when incomplete.
  void Verifier() const;
  TypeConfigSmtp Dupliquer() const { return *this; }
  // Every field equal (ConfigOAuth by MemeValeurQue) but Confirmes.
  [[nodiscard]] bool Equals(const TypeConfigSmtp& AConfig) const;
  // "NomServeur:port".
  String Adresse() const;
};

// The fields in order, as a remote call carries a configuration (the
// controller's sending profiles).
QL_ARTICLE(TypeConfigOAuthSmtp, Scenario, IdClient, SecretClient, PointTermAutorisation, PointTermJeton,
           PointTermPeripherique, Etendue, Pkce, AvecJetons, JetonAcces, JetonActualisation, ExpirationJetonAcces)
QL_ARTICLE(TypeConfigSmtp, NomServeur, PortTcpServeur, NomClient, AvecAuthentification, Identifiant,
           GenreAuthentification, MotDePasse, ConfigOAuth, TLSImplicite, SansChiffrement, AccepterAnciennesVersionsTLS,
           TimeOut, Confirmes)

// One sender profile.
struct TypeInfoExpediteurSmtp {
  TypeNomEtAdresseEMail NomEtAdresse;
  String AdresseReponse;
  bool ConserverUneCopie = false;
  String AdresseDesCopies;
  bool TousEnCopieCachee = false;
  bool EnvoyerSurLeServeur = false;
  bool UtiliserIdentiteConnecte = false;
  bool EstPartage = false;
  TypeMotDePasseOffusque CleRecuperation;
  bool Confirmes = false;

  // Incomplete unless confirmed, with a name and an address, and, when a
  // copy is kept, the address of the copies.
  [[nodiscard]] bool ParametresIncomplets() const;
  TypeInfoExpediteurSmtp Dupliquer() const { return *this; }
};

struct TypeComptesExpediteur {
  std::vector<TypeInfoExpediteurSmtp> InfoExpediteurs;
  String CompteUtilise;  // the address of the profile in use
  bool EnvoyerSurLeServeur = false;

  // The profile whose address is CompteUtilise; an empty profile carrying
  // that address when none is.
  TypeInfoExpediteurSmtp GetInfoExpediteur() const;
  // Those of the profile in use; true when none is.
  [[nodiscard]] bool ParametresIncomplets() const;
  // Replaces the profile of the same address or appends it; it becomes the
  // one in use.
  void AjouterInfoExpediteur(const TypeInfoExpediteurSmtp& AInfoExpediteur);
  TypeComptesExpediteur Dupliquer() const { return *this; }
};

struct TypeParametresSmtp {
  TypeComptesExpediteur ComptesExpediteur;
  TypeConfigSmtp ConfigSmtp;

  void CompleterValeursParDefaut() { ConfigSmtp.CompleterValeursParDefaut(); }
  // The accounts are incomplete, or, when mail is not sent by the
  // controller, the SMTP settings are.
  [[nodiscard]] bool ParametresIncomplets() const;
  [[nodiscard]] bool JetonsOAuthAMettreAJour(int64_t AMaintenantUtcMs) const;
  void Verifier() const;
  TypeInfoExpediteurSmtp GetInfoExpediteur() const { return ComptesExpediteur.GetInfoExpediteur(); }
  TypeParametresSmtp Dupliquer() const { return *this; }
};

// The sending bundle.
struct TypeParametresEmail {
  IPtr<IMethodeEnvoiEMail> MethodeEnvoiEMail;
  IPtr<IConvertisseurEMail> ConvertisseurEMail;
  IPtr<IProtectionEnvoi> ProtectionEnvoi;

  // True unless a sending method is set and ready.
  [[nodiscard]] bool ParametresIncomplets() const;
  void Verifier() const;
};

// One mail as the SMTP client sends it.
struct TypeCourrierSmtp {
  String Identifiant;
  TypeNomEtAdresseEMail Expediteur;
  TypeDestinatairesEMail Destinataires;
  String Objet;
  bool AvecAttachement = false;
  String Donnees;  // header lines and MIME body, ending with CR LF
  String ComplErreur;

  static TypeCourrierSmtp Create(String AIdentifiant, TypeNomEtAdresseEMail AExpediteur,
                                 TypeDestinatairesEMail ADestinataires, String AObjet, bool AAvecAttachement,
                                 String ADonnees, String AComplErreur);
  TypeCourrierSmtp Dupliquer() const { return *this; }
  // The addresses of the three lists, sorted by code unit, each once, the
  // empty one dropped. Raises EParametresSmtp "Impossible d'envoyer un
  // courrier électronique sans destinataire." when the lists hold no entry.
  std::vector<String> AdressesDestinataires() const;
};
// Carried by remote calls (the sent-mail base records them).
QL_ARTICLE(TypeCourrierSmtp, Identifiant, Expediteur, (Destinataires, ::ql::TypeInfoDestinatairesEMail), Objet,
           AvecAttachement, Donnees, ComplErreur)
using TypeCourriersSmtp = std::vector<TypeCourrierSmtp>;

}  // namespace ql
