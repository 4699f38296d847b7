<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Talvessa::TvsQLearningActionItemWidget</name>
    <message>
        <source>Edit the name of this Learning Activity.</source>
        <translation>Modifier le nom de cette activité d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Double click to edit</source>
        <translation>Double-cliquez pour modifier</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>%1 is in this Learning Objective already</source>
        <translation>« %1 » figure déjà dans cet objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Objective (%2)</source>
        <translation>ÉCHEC : %1 n&apos;a pas pu être ouvert comme objectif d&apos;apprentissage (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Veuillez saisir une description.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Objective.</source>
        <translation>Modifier la description de l&apos;objectif d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Rename the current Learning Objective.</source>
        <translation>Renommer l&apos;objectif d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Browse Learning Activities: </source>
        <translation>Parcourir les activités d&apos;apprentissage : </translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add this Learning Activity to the current Learning Objective.</source>
        <translation>Ajouter cette activité d&apos;apprentissage à l&apos;objectif d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Activities.</source>
        <translation>Actualiser la liste des activités d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Activities by name.</source>
        <translation>Saisissez un texte pour filtrer les activités d&apos;apprentissage par nom.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to add it to the current Learning Objective.</source>
        <translation>Voici la liste de toutes les activités d&apos;apprentissage enregistrées sur le serveur. Survolez-en une et cliquez sur Ajouter pour l&apos;ajouter à l&apos;objectif d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new Learning Activity.</source>
        <translation>Cliquez avec le bouton droit dans l&apos;espace vide de la zone d&apos;édition pour créer une nouvelle activité d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Create Learning Activity</source>
        <translation>Créer une activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>%1 (Learning Objective)</source>
        <translation>%1 (objectif)</translation>
    </message>
    <message>
        <source>Learning Activity settings</source>
        <translation>Paramètres de l&apos;activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Learning Activity</source>
        <translation>Activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>New Learning Objective</source>
        <translation>Nouvel objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Learning Objective</source>
        <translation>Objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Objective %1?</source>
        <translation>Voulez-vous enregistrer l&apos;objectif d&apos;apprentissage « %1 » ?</translation>
    </message>
    <message>
        <source>Learning Objectives</source>
        <translation>Objectifs d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Select a Learning Objective: </source>
        <translation>Sélectionnez un objectif d&apos;apprentissage : </translation>
    </message>
    <message>
        <source>Open this Learning Objective in the editor.</source>
        <translation>Ouvrir cet objectif d&apos;apprentissage dans l&apos;éditeur.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Objectives.</source>
        <translation>Actualiser la liste des objectifs d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Objectives by name.</source>
        <translation>Saisissez un texte pour filtrer les objectifs d&apos;apprentissage par nom.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Voici la liste de tous les objectifs d&apos;apprentissage enregistrés sur le serveur. Survolez-en un et cliquez sur Ouvrir pour l&apos;ouvrir dans l&apos;éditeur.</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>Fichiers JSON (*.json)</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Édition des métadonnées</translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionItemWidget</name>
    <message>
        <source>Double click to edit</source>
        <translation>Double-cliquez pour modifier</translation>
    </message>
    <message>
        <source>Delete this learning activity from this learning objective.</source>
        <translation>Retirer cette activité d&apos;apprentissage de cet objectif d&apos;apprentissage.</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>Create a new Learning Objective.</source>
        <translation>Créer un nouvel objectif d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from the cloud.</source>
        <translation>Ouvrir un objectif d&apos;apprentissage depuis le nuage.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to the cloud.</source>
        <translation>Enregistrer l&apos;objectif d&apos;apprentissage actuel dans le nuage.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from a file.</source>
        <translation>Ouvrir un objectif d&apos;apprentissage depuis un fichier.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to a file.</source>
        <translation>Enregistrer l&apos;objectif d&apos;apprentissage actuel dans un fichier.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learing Objective</source>
        <translation>Ajouter des métadonnées à l&apos;objectif d&apos;apprentissage</translation>
    </message>
</context>
</TS>
