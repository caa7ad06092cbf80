// The certificate dialogs of the console's settings pages: import into a
// given store, view one certificate, pick one in a store.
//
// Import: a file dialog (PEM, DER, PKCS#12), a password prompt for a PKCS#12
// container, asked again after a wrong password until cancelled; the keys
// are kept for the machine or for the user. A file over
// kTailleMaxFichierCertificat is refused before it is parsed, and every
// certificate of the file is read before the first is added. The password
// stays obfuscated, cleared once used, never traced. A store that refuses a
// certificate shows its message, and nothing more is added.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"

class QWidget;

namespace ql {

QL_RESOURCESTRING(DialoguesCertificats_RS_FiltreFichiers,
                  u"Certificats (*.cer *.crt *.pem *.der *.p12 *.pfx);;Tous les fichiers (*)")
QL_RESOURCESTRING(DialoguesCertificats_RS_Ouvrir, u"Ouvrir")
QL_RESOURCESTRING(DialoguesCertificats_RS_Annuler, u"Annuler")
QL_RESOURCESTRING(DialoguesCertificats_RS_NomFichier, u"Nom du fichier :")
QL_RESOURCESTRING(DialoguesCertificats_RS_TypeFichier, u"Type de fichier :")
QL_RESOURCESTRING(DialoguesCertificats_RS_RegarderDans, u"Regarder dans :")
QL_RESOURCESTRING(DialoguesCertificats_RS_MotDePasse, u"Mot de passe")
QL_RESOURCESTRING(DialoguesCertificats_RS_MotDePasseDe_S, u"Mot de passe de la clé privée de %s :")
QL_RESOURCESTRING(DialoguesCertificats_RS_MotDePasseIncorrect,
                  u"Le mot de passe est incorrect. Saisissez le mot de passe du fichier.")
QL_RESOURCESTRING(DialoguesCertificats_RS_FichierTropGrand_SD,
                  u"Le fichier %s est trop grand pour être un certificat (plus de %d octets).")
QL_RESOURCESTRING(DialoguesCertificats_RS_FichierIllisible_S, u"Impossible de lire le fichier %s.")
QL_RESOURCESTRING(DialoguesCertificats_RS_AucunCertificat_SS,
                  u"Le fichier %s ne contient aucun certificat lisible : %s")
QL_RESOURCESTRING(DialoguesCertificats_RS_ImportReussi_D, u"L'importation a réussi : %d certificat(s) ajouté(s).")
QL_RESOURCESTRING(DialoguesCertificats_RS_Certificat, u"Certificat")
QL_RESOURCESTRING(DialoguesCertificats_RS_DelivreA, u"Délivré à :")
QL_RESOURCESTRING(DialoguesCertificats_RS_DelivrePar, u"Délivré par :")
QL_RESOURCESTRING(DialoguesCertificats_RS_ValideDu, u"Valide du :")
QL_RESOURCESTRING(DialoguesCertificats_RS_ValideAu, u"Valide jusqu'au :")
QL_RESOURCESTRING(DialoguesCertificats_RS_EmpreinteSha1, u"Empreinte SHA-1 :")
QL_RESOURCESTRING(DialoguesCertificats_RS_EmpreinteSha256, u"Empreinte SHA-256 :")
QL_RESOURCESTRING(DialoguesCertificats_RS_UsagesCle, u"Utilisation de la clé :")
QL_RESOURCESTRING(DialoguesCertificats_RS_UsagesEtendus, u"Rôles prévus :")
QL_RESOURCESTRING(DialoguesCertificats_RS_ClePrivee, u"Clé privée :")
QL_RESOURCESTRING(DialoguesCertificats_RS_AvecClePrivee,
                  u"Vous avez une clé privée qui correspond à ce certificat.")
QL_RESOURCESTRING(DialoguesCertificats_RS_SansClePrivee, u"Aucune clé privée ne correspond à ce certificat.")
QL_RESOURCESTRING(DialoguesCertificats_RS_Aucun, u"(aucun)")
QL_RESOURCESTRING(DialoguesCertificats_RS_Fermer, u"Fermer")
QL_RESOURCESTRING(DialoguesCertificats_RS_Ok, u"OK")
QL_RESOURCESTRING(DialoguesCertificats_RS_ChoisirCertificat, u"Sélectionner un certificat")
QL_RESOURCESTRING(DialoguesCertificats_RS_NomConvivial, u"Nom convivial")
QL_RESOURCESTRING(DialoguesCertificats_RS_DateExpiration, u"Date d'expiration")
QL_RESOURCESTRING(DialoguesCertificats_RS_ColonneDelivreA, u"Délivré à")
QL_RESOURCESTRING(DialoguesCertificats_RS_ColonneDelivrePar, u"Délivré par")
QL_RESOURCESTRING(DialoguesCertificats_RS_ColonneRoles, u"Rôles prévus")
QL_RESOURCESTRING(DialoguesCertificats_RS_SignatureNumerique, u"Signature numérique")
QL_RESOURCESTRING(DialoguesCertificats_RS_NonRepudiation, u"Non-répudiation")
QL_RESOURCESTRING(DialoguesCertificats_RS_ChiffrementCles, u"Chiffrement de clés")
QL_RESOURCESTRING(DialoguesCertificats_RS_ChiffrementDonnees, u"Chiffrement de données")
QL_RESOURCESTRING(DialoguesCertificats_RS_AccordCles, u"Accord de clés")
QL_RESOURCESTRING(DialoguesCertificats_RS_SignatureCertificats, u"Signature de certificats")
QL_RESOURCESTRING(DialoguesCertificats_RS_SignatureListes, u"Signature de listes de révocation")
QL_RESOURCESTRING(DialoguesCertificats_RS_ChiffrementSeul, u"Chiffrement seul")
QL_RESOURCESTRING(DialoguesCertificats_RS_AuthentificationClient, u"Authentification du client")
QL_RESOURCESTRING(DialoguesCertificats_RS_AuthentificationServeur, u"Authentification du serveur")
QL_RESOURCESTRING(DialoguesCertificats_RS_CarteAPuce, u"Connexion par carte à puce")

// Asks for a certificate file and imports it into AMagasin (which the user
// cannot change), the keys of a container kept for the machine when
// AMachineLocale, else for the user. Answers how many certificates were
// added (0 when cancelled or refused).
int32_t ImporterCertificatsAvecAssistant(QWidget* AParent, const String& ATitre,
                                         const IPtr<IMagasinCertificats>& AMagasin, bool AMachineLocale);

// Shows ACertificat: subject, issuer, validity, SHA-1 and SHA-256
// thumbprints, key and extended usages, whether its private key is there.
// Nothing in it can be changed.
void AfficherCertificat(const IPtr<ICertificat>& ACertificat, QWidget* AParent);

// Lists the certificates of AMagasin; answers the one picked, nil when
// cancelled.
[[nodiscard]] IPtr<ICertificat> ChoisirCertificatDansMagasin(const IPtr<IMagasinCertificats>& AMagasin,
                                                             QWidget* AParent);

// The thumbprint as the dialogs show it: upper-case hexadecimal pairs
// joined by ":".
[[nodiscard]] String EmpreinteEnTexte(const std::vector<uint8_t>& AEmpreinte);

}  // namespace ql
