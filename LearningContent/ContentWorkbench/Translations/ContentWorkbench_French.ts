<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>TvsQCWBApplication</name>
    <message>
        <source>TaLVeSSa Content Workbench</source>
        <translation>Atelier de contenu TaLVeSSa</translation>
    </message>
</context>
<context>
    <name>TvsQCWBDataModelElementDebugWidget</name>
    <message>
        <source>- Has a local copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQCWBHomeWidget</name>
    <message>
        <source>WORK IN PROGRESS.</source>
        <translation>TRAVAIL EN COURS.</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Actualités</translation>
    </message>
    <message>
        <source>Visit official website</source>
        <translation>Visiter le site officiel</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Dismiss all</source>
        <translation>Tout effacer</translation>
    </message>
</context>
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Bienvenue dans le TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>L&apos;adresse du serveur d&apos;authentification est refusée : le mot de passe n&apos;est envoyé qu&apos;en https ou à cet ordinateur.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Identifiant ou mot de passe incorrect, veuillez réessayer...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Veuillez vous identifier</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Tout enregistrer (serveur)</translation>
    </message>
    <message>
        <source>Data Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Ouvrir l'éditeur de scénario d'apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Ouvrir l'éditeur d'objectif d'apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Ouvrir l'éditeur d'activité d'apprentissage</translation>
    </message>
    <message>
        <source>+</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Espace de travail</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Ouvrir l'éditeur de scénario d'apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Ouvrir l'éditeur d'objectif d'apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Ouvrir l'éditeur d'activité d'apprentissage</translation>
    </message>
</context>
</TS>
