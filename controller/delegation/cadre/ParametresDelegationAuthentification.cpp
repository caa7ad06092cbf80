/*
 * Carries the settings common to the delegation configurations between memory, the XML element and
 * the binary form. The XML form also covers the active flag, the spaces, the login modes and the
 * attached decorations, which the binary form leaves out. Decorations read and write the same XML
 * node as the base, so they must be attached before LireXML or EcrireXML is called. The forced
 * entity id is a text plus an active flag, and the text can remain while the flag is off. LireXML
 * assigns fields as it goes, whereas Deserialiser first reads everything into locals.
 */
#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"
#include "platform/chiffrement/Md5.h"

namespace ql {

namespace {

constexpr char16_t kAttributProtocoleDelegation[] = u"Protocole";
constexpr char16_t kAttributIdDelegation[] = u"Id";
constexpr char16_t kAttributNomDelegation[] = u"Nom";
constexpr char16_t kAttributActifDelegation[] = u"Actif";
constexpr char16_t kAttributEspacesDelegation[] = u"Espaces";
constexpr char16_t kAttributModesDelegation[] = u"Modes";
constexpr char kNoeudIdSourceIdentifiantDelegation[] = "IdSourceIdentifiant";
constexpr char kNoeudEntityIdForceDelegation[] = "EntityIdForce";

// The parts of a list separated by blanks, empty parts left out; more than
// kNombreMaxNomsListeDelegation refuses the attribute.
std::vector<String> PartiesListeDelegation(StringView ATexte, StringView AAttribut) {
  // With "a  b" (two blanks), the first pass takes "a" and moves to 2, the second finds an empty
  // part at 2 and skips it, the third takes "b" up to the end. Only the space character separates;
  // a tab stays inside its part.
  std::vector<String> parties;
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find(u' ', debut);
    if (fin == StringView::npos) fin = ATexte.size();
    if (fin > debut) {
      // Tested before adding, so 256 parts pass and the 257th raises; extra blanks count for
      // nothing.
      if (parties.size() == static_cast<size_t>(kNombreMaxNomsListeDelegation))
        throw EConvertError(Format(ParametresDelegationAuthentification_RS_ListeTropLongue_SD, AAttribut,
                                   kNombreMaxNomsListeDelegation));
      parties.emplace_back(ATexte.substr(debut, fin - debut));
    }
    debut = fin + 1;
  }
  return parties;
}

// The reverse of PartiesListeDelegation: "A" and "B" give "A B". A name containing a space would
// come back as two parts, so the names joined here must not hold one.
String JoindreListeDelegation(const std::vector<String>& AParties) {
  String texte;
  for (const String& partie : AParties) {
    if (!texte.empty()) texte += u' ';
    texte += partie;
  }
  return texte;
}

}  // namespace

// The same name gives the same identifier at each reading, so a version 2 configuration keeps a
// stable identifier until it is renamed.
TGUID IdParametresDepuisNom(StringView ANom) {
  return TGUID::DepuisOctets(platform::EmpreinteMd5(StringVersUtf8(ANom)));
}

TParametresDelegationAuthentification::TParametresDelegationAuthentification(IPtr<IGenreEspaceAdaptateur> AAdaptateur)
    : TImplemente(true), FAdaptateur(std::move(AAdaptateur)) {}

// An empty id switches the forcing off but leaves the stored text in place; the result tells
// whether forcing is now active.
bool TParametresDelegationAuthentification::SetEntityIdForce(StringView AEntityId) {
  if (FEntityIdForce.empty()) FEntityIdForce = String(AEntityId);
  FEntityIdForceActif = !AEntityId.empty();
  return FEntityIdForceActif;
}

void TParametresDelegationAuthentification::AjouterDecoration(const TGUID& AIdDecoration,
                                                             const IPtr<IInterface>& ADecoration) {
  IPtr<IAvecConteneur> avecConteneur;
  if (!Supports<IAvecConteneur>(ADecoration, avecConteneur)) return;
  // Taken before the attachment: afterwards every query of the decoration
  // goes to this object.
  IPtr<IDecorationParametresDelegationAuthentification> decoration;
  // The result is ignored on purpose: an extension without this interface is still attached and
  // listed, with a nil pointer that LireXML and EcrireXML skip.
  static_cast<void>(Supports<IDecorationParametresDelegationAuthentification>(ADecoration, decoration));
  // A refused attachment must return before the list grows; otherwise the list would hold a
  // pointer to an object that nothing here keeps alive.
  if (!AttacherExtension(AIdDecoration, avecConteneur.Get())) return;
  FDecorations.push_back({AIdDecoration, decoration.Get()});
}

// Without AComplet, the identifier source, the forced entity id and the decorations are left out;
// the identity, active flag, spaces and modes are still written.
void TParametresDelegationAuthentification::EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) {
  TXMLUtils::AffecterAttribut(ANoeud, kAttributProtocoleDelegation, NomTypeDelegation(FProtocole));
  TXMLUtils::AffecterAttribut(ANoeud, kAttributIdDelegation, FIdParametres.EnTexte());
  TXMLUtils::AffecterAttribut(ANoeud, kAttributNomDelegation, FNom);
  if (AComplet) {
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, Utf8VersString(kNoeudIdSourceIdentifiantDelegation),
                                                   FIdSourceIdentifiant.EnTexte()));
    if (!FEntityIdForce.empty()) {
      const platform::TNoeudXml entityId =
          TXMLUtils::AjouterNoeudTexte(ANoeud, Utf8VersString(kNoeudEntityIdForceDelegation), FEntityIdForce);
      // Written for both states, because LireXML takes a non-empty element without this attribute
      // as active. An inactive id thus keeps its text across a save.
      TXMLUtils::AffecterAttribut(entityId, kAttributActifDelegation, FEntityIdForceActif ? u"true" : u"false");
    }
  }
  if (FActif) TXMLUtils::AffecterAttribut(ANoeud, kAttributActifDelegation, u"true");
  if (FAdaptateur) {
    std::vector<String> noms;
    // The counter is an int so that it can pass 255 and end the loop. The 256 ordinals give at
    // most 256 names, exactly what LireXML accepts in one list.
    for (int ordinal = 0; ordinal <= 255; ++ordinal) {
      const auto espace = static_cast<TypeOrdinalEspace>(ordinal);
      if (!FEspaces.Contient(espace)) continue;
      String nom = FAdaptateur->NomEspace(espace);
      // An ordinal for which the adapter gives an empty name is dropped, as it could not be read
      // back.
      if (!nom.empty()) noms.push_back(std::move(nom));
    }
    if (!noms.empty()) TXMLUtils::AffecterAttribut(ANoeud, kAttributEspacesDelegation, JoindreListeDelegation(noms));
  }
  if (!FModesDeLogin.EstVide()) {
    std::vector<String> modes;
    for (const TypeModeDeLogin mode : {ML_ModeAdministratif, ML_ModeEnseignant, ML_VieScolaire})
      if (FModesDeLogin.Contient(mode)) modes.push_back(TypeInfo<TypeModeDeLogin>()->NomValeur(mode));
    TXMLUtils::AffecterAttribut(ANoeud, kAttributModesDelegation, JoindreListeDelegation(modes));
  }
  if (AComplet)
    for (const TDecorationAjoutee& decoration : FDecorations)
      if (decoration.Decoration != nullptr) decoration.Decoration->EcrireXml(ANoeud);
}

// Reads the element in the layout of AVersion. An unknown protocol sets daAucune and stops there,
// leaving the other fields as they were.
bool TParametresDelegationAuthentification::LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) {
  int64_t protocole = 0;
  if (!TypeInfo<TypeDelegationAuthentification>()->OrdinalDeNom(
          TXMLUtils::ValeurAttribut(ANoeud, kAttributProtocoleDelegation), protocole)) {
    FProtocole = daAucune;
    return false;
  }
  FProtocole = static_cast<TypeDelegationAuthentification>(protocole);
  const TGUID id = TGUID::DepuisTexte(TXMLUtils::ValeurAttribut(ANoeud, kAttributIdDelegation));
  // In version 2 the "Id" attribute holds the identifier source, not the configuration's own
  // identifier.
  if (AVersion == 2)
    FIdSourceIdentifiant = id;
  else
    FIdParametres = id;
  FNom = TXMLUtils::ValeurAttribut(ANoeud, kAttributNomDelegation);
  // Must follow the reading of the name, from which the identifier is computed.
  if (AVersion == 2) FIdParametres = IdParametresDepuisNom(FNom);

  const platform::TNoeudXml entityId = ANoeud.PremierElement(kNoeudEntityIdForceDelegation);
  FEntityIdForce = TXMLUtils::ValeurTexte(entityId, u"", u"");
  // The text alone decides first, then an "Actif" attribute overrides it: text "x" without the
  // attribute is active, while with "false" the text is kept but GetEntityIdForce answers empty.
  // "true" on an empty text leaves the flag on, which is why GetRenseigne tests both.
  FEntityIdForceActif = !FEntityIdForce.empty();
  if (!entityId.EstNul() && entityId.AAttribut(StringVersUtf8(kAttributActifDelegation)))
    FEntityIdForceActif = TXMLUtils::ValeurAttributBool(entityId, kAttributActifDelegation, false);

  // A version 2 element leaves the active flag untouched. In later ones a missing source keeps the
  // current value, and a missing "Actif" means false, matching EcrireXML, which writes it only
  // when true.
  if (AVersion > 2) {
    const String source =
        TXMLUtils::ValeurTexte(ANoeud.PremierElement(kNoeudIdSourceIdentifiantDelegation), u"", u"");
    if (!source.empty()) FIdSourceIdentifiant = TGUID::DepuisTexte(source);
    FActif = TXMLUtils::ValeurAttributBool(ANoeud, kAttributActifDelegation, false);
  }

  if (FAdaptateur) {
    for (const String& nom :
         PartiesListeDelegation(TXMLUtils::ValeurAttribut(ANoeud, kAttributEspacesDelegation), kAttributEspacesDelegation)) {
      // The try surrounds one name, so an unknown space costs only itself; the exception for an
      // oversized list is raised outside it and reaches the caller.
      try {
        FEspaces.Inclure(FAdaptateur->OrdinalEspace(nom));
      } catch (const Exception&) {
        // A space the adapter does not know is left out.
      }
    }
  }
  for (const String& nom :
       PartiesListeDelegation(TXMLUtils::ValeurAttribut(ANoeud, kAttributModesDelegation), kAttributModesDelegation)) {
    int64_t mode = 0;
    // An unknown mode is skipped without an exception, as OrdinalDeNom reports it by its result.
    if (TypeInfo<TypeModeDeLogin>()->OrdinalDeNom(nom, mode))
      FModesDeLogin.Inclure(static_cast<TypeModeDeLogin>(mode));
  }

  // Decorations read last, in the order they were added, once the base values are in place.
  for (const TDecorationAjoutee& decoration : FDecorations)
    if (decoration.Decoration != nullptr) decoration.Decoration->LireXml(ANoeud);
  return false;
}

// Either answers true or raises, never false; Correspond makes the same comparison without
// raising. AAutre must not be nil.
bool TParametresDelegationAuthentification::EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  const TypeDelegationAuthentification autre = AAutre->GetProtocole();
  if (autre != FProtocole)
    throw Exception(Format(ParametresDelegationAuthentification_RS_ProtocoleIncorrect_SS, NomTypeDelegation(FProtocole),
                           NomTypeDelegation(autre)));
  return true;
}

bool TParametresDelegationAuthentification::Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  return AAutre->GetProtocole() == FProtocole;
}

void TParametresDelegationAuthentification::CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) {
  // A source whose forcing is inactive answers an empty id, which switches the forcing off here
  // too.
  static_cast<void>(SetEntityIdForce(ASource->GetEntityIdForce()));
}

void TParametresDelegationAuthentification::Initialiser(const TGUID& AIdParametres, StringView ANom,
                                                        const TGUID& AIdSourceIdentifiant) {
  FIdParametres = AIdParametres;
  FNom = String(ANom);
  FIdSourceIdentifiant = AIdSourceIdentifiant;
}

void TParametresDelegationAuthentification::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  EcrireTypeDelegationAuthentification(AFormateur, FProtocole);
  AFormateur.EcrireGUID(FIdParametres);
  AFormateur.EcrireString(FNom);
  AFormateur.EcrireGUID(FIdSourceIdentifiant);
  // Goes through the getter, so the text of an inactive id is not sent and the peer receives an
  // empty string.
  AFormateur.EcrireString(GetEntityIdForce());
}

// Reads in the exact order of Serialiser. The fields are assigned only after the last read, so a
// truncated or invalid stream leaves the object unchanged.
void TParametresDelegationAuthentification::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  const TypeDelegationAuthentification protocole = LireTypeDelegationAuthentification(AFormateur);
  const TGUID id = AFormateur.LireGUID();
  String nom = AFormateur.LireString();
  const TGUID source = AFormateur.LireGUID();
  const String entityId = AFormateur.LireString();
  FProtocole = protocole;
  FIdParametres = id;
  FNom = std::move(nom);
  FIdSourceIdentifiant = source;
  static_cast<void>(SetEntityIdForce(entityId));
}

IPtr<IMetaInfoClasse> TParametresDelegationAuthentification::GetMetaInfoClasse() {
  // Stays in scope to the end of the method, so it spans the lookup, the test for an instantiator
  // and its attachment.
  TSectionMetaInfo section;
  IPtr<IMetaInfoClasse> entree = TSingletonMetaInfo::GetMetaInfoClasse(ClassType());
  if (entree && !Supports<IInstanciateur>(entree)) DeclarerInstanciateur(entree);
  return entree;
}

}  // namespace ql
