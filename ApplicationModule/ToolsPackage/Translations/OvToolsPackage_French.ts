<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>OvQFXAAWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Fast Approximate Anti Aliasing</source>
        <translation>Anticrénelage approximatif rapide</translation>
    </message>
    <message>
        <source>SPAN_MAX</source>
        <translation>SPAN_MAX</translation>
    </message>
    <message>
        <source>REDUCE_MUL</source>
        <translation>REDUCE_MUL</translation>
    </message>
    <message>
        <source>SUBPIX_SHIFT</source>
        <translation>SUBPIX_SHIFT</translation>
    </message>
</context>
<context>
    <name>OvQFakeHDREditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Dynamic Tone Mapping</source>
        <translation>Mappage des tons dynamique</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Puissance</translation>
    </message>
    <message>
        <source>Stabilization Speed</source>
        <translation>Vitesse de stabilisation</translation>
    </message>
</context>
<context>
    <name>OvQGlowEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Halo</translation>
    </message>
    <message>
        <source>Intensity Thresholds</source>
        <translation>Seuils d'intensité</translation>
    </message>
    <message>
        <source>Min Intensity:</source>
        <translation>Intensité min. :</translation>
    </message>
    <message>
        <source>Max Intensity:</source>
        <translation>Intensité max. :</translation>
    </message>
    <message>
        <source>Separate R, G and B</source>
        <translation>R, V et B séparés</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Weak (blur10)</source>
        <translation>Faible (flou 10)</translation>
    </message>
    <message>
        <source>Medium (size/2, blur10)</source>
        <translation>Moyen (taille/2, flou 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur20)</source>
        <translation>Fort (taille/2, flou 20)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Très fort (taille/4, flou 20)</translation>
    </message>
    <message>
        <source>Compositing</source>
        <translation>Composition</translation>
    </message>
    <message>
        <source>Addition Factor:</source>
        <translation>Facteur d'addition :</translation>
    </message>
</context>
<context>
    <name>OvQGraphicsEffectEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>FXAA</source>
        <translation>FXAA</translation>
    </message>
    <message>
        <source>Soft Particles</source>
        <translation>Particules douces</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Symptômes</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Halo</translation>
    </message>
</context>
<context>
    <name>OvQParticleEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Particle</source>
        <translation>Particules</translation>
    </message>
    <message>
        <source>Shadowed</source>
        <translation>Ombrées</translation>
    </message>
    <message>
        <source>Soft Particle</source>
        <translation>Particules douces</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Taille de l’image</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Douceur</translation>
    </message>
    <message>
        <source>Opacity Factor</source>
        <translation>Facteur d’opacité</translation>
    </message>
</context>
<context>
    <name>OvQSymptomEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Symptômes</translation>
    </message>
    <message>
        <source>Attenuate Color</source>
        <translation>Atténuer la couleur</translation>
    </message>
    <message>
        <source>Attenuate Contrast</source>
        <translation>Atténuer le contraste</translation>
    </message>
    <message>
        <source>Target Luminance for Contrast</source>
        <translation>Luminance cible du contraste</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Constante :</translation>
    </message>
    <message>
        <source>Computed From Scene</source>
        <translation>Calculée d'après la scène</translation>
    </message>
    <message>
        <source>Separate Gaussian Blur</source>
        <translation>Flou gaussien séparable</translation>
    </message>
    <message>
        <source>Medium (blur10)</source>
        <translation>Moyen (flou 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur10)</source>
        <translation>Fort (taille/2, flou 10)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Très fort (taille/4, flou 20)</translation>
    </message>
</context>
<context>
    <name>GraphicsDevice</name>
    <message>
        <source>Graphics Device Editor</source>
        <translation>Éditeur de périphérique graphique</translation>
    </message>
    <message>
        <source>WARNING!! Some fields have differents values and can&apos;t be displayed</source>
        <translation>ATTENTION !! Certains champs ont des valeurs différentes et ne peuvent pas être affichés</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Périphérique graphique</translation>
    </message>
    <message>
        <source>Global Parameters</source>
        <translation>Paramètres globaux</translation>
    </message>
    <message>
        <source>Initial Video Memory</source>
        <translation>Mémoire vidéo initiale</translation>
    </message>
    <message>
        <source>Line Anti-aliasing</source>
        <translation>Anticrénelage des lignes</translation>
    </message>
    <message>
        <source>Default Value(s)</source>
        <translation>Valeur(s) par défaut</translation>
    </message>
    <message>
        <source>Polygon Mode</source>
        <translation>Mode des polygones</translation>
    </message>
    <message>
        <source>Default Polygon Mode</source>
        <translation>Mode des polygones par défaut</translation>
    </message>
    <message>
        <source>Point Size</source>
        <translation>Taille des points</translation>
    </message>
    <message>
        <source>Shader Quality</source>
        <translation>Qualité des shaders</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Fixe</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>Full Screen Anti Aliasing</source>
        <translation>Anticrénelage plein écran</translation>
    </message>
    <message>
        <source>Vertical Sync</source>
        <translation>Synchronisation verticale</translation>
    </message>
</context>
<context>
    <name>GraphicsDeviceBoardEditor</name>
    <message>
        <source>Graphics Device Board</source>
        <translation>Carte graphique</translation>
    </message>
    <message>
        <source>Graphics Device Board Name</source>
        <translation>Nom de la carte graphique</translation>
    </message>
    <message>
        <source>Capabilities</source>
        <translation>Capacités</translation>
    </message>
    <message>
        <source>Nb Clip Planes :</source>
        <translation>Nb de plans de découpe :</translation>
    </message>
    <message>
        <source>Nb Light Units :</source>
        <translation>Nb d&apos;unités de lumière :</translation>
    </message>
    <message>
        <source>Nb Texture Units :</source>
        <translation>Nb d&apos;unités de texture :</translation>
    </message>
    <message>
        <source>Maximum Texture Width :</source>
        <translation>Largeur de texture maximale :</translation>
    </message>
    <message>
        <source>Maximum Texture Height :</source>
        <translation>Hauteur de texture maximale :</translation>
    </message>
    <message>
        <source>Maximum Texture Depth :</source>
        <translation>Profondeur de texture maximale :</translation>
    </message>
    <message>
        <source>Maximum Anisotropy Degree :</source>
        <translation>Degré d&apos;anisotropie maximal :</translation>
    </message>
    <message>
        <source>Vertex Program Profile :</source>
        <translation>Profil des programmes de sommets :</translation>
    </message>
    <message>
        <source>Fragment Program Profile :</source>
        <translation>Profil des programmes de fragments :</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Non valide</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture</source>
        <translation>Texture non puissance de deux</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture [Limited]</source>
        <translation>Texture non puissance de deux [limitée]</translation>
    </message>
    <message>
        <source>Depth Texture</source>
        <translation>Texture de profondeur</translation>
    </message>
    <message>
        <source>Texture Mirror Once</source>
        <translation>Texture en miroir unique</translation>
    </message>
    <message>
        <source>S3TC Compression</source>
        <translation>Compression S3TC</translation>
    </message>
    <message>
        <source>Vertex buffer object</source>
        <translation>Objet tampon de sommets</translation>
    </message>
    <message>
        <source>Point Sprite</source>
        <translation>Sprites de points</translation>
    </message>
    <message>
        <source>Frame buffer object supported</source>
        <translation>Objet tampon d&apos;image pris en charge</translation>
    </message>
</context>
<context>
    <name>QGraphicsPipeEditor</name>
    <message>
        <source>Graphics Pipe (Scene View)</source>
        <translation>Pipeline graphique (vue de scène)</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Périphérique graphique</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Fréquence d&apos;images</translation>
    </message>
    <message>
        <source>F/s</source>
        <translation>im/s</translation>
    </message>
    <message>
        <source>Number Triangles</source>
        <translation>Nombre de triangles</translation>
    </message>
    <message>
        <source>Tri</source>
        <translation>Tri</translation>
    </message>
    <message>
        <source>Triangle Flow</source>
        <translation>Flux de triangles</translation>
    </message>
    <message>
        <source>kTri/s</source>
        <translation>kTri/s</translation>
    </message>
    <message>
        <source>Texture Bound</source>
        <translation>Texture liée</translation>
    </message>
    <message>
        <source>ko</source>
        <translation>ko</translation>
    </message>
    <message>
        <source>Texture Bound Flow</source>
        <translation>Flux de texture liée</translation>
    </message>
    <message>
        <source>Mo/s</source>
        <translation>Mo/s</translation>
    </message>
    <message>
        <source>Total Texture Used</source>
        <translation>Texture utilisée au total</translation>
    </message>
    <message>
        <source>Primitive Bound</source>
        <translation>Primitives liées</translation>
    </message>
    <message>
        <source>Primitive Bound Flow</source>
        <translation>Flux de primitives liées</translation>
    </message>
    <message>
        <source>Total Primitive Used</source>
        <translation>Primitives utilisées au total</translation>
    </message>
    <message>
        <source>Painter</source>
        <translation>Peintre</translation>
    </message>
    <message>
        <source>Number Commands</source>
        <translation>Nombre de commandes</translation>
    </message>
    <message>
        <source>Com</source>
        <translation>Com</translation>
    </message>
    <message>
        <source>Command Flow</source>
        <translation>Flux de commandes</translation>
    </message>
    <message>
        <source>Com/s</source>
        <translation>Com/s</translation>
    </message>
    <message>
        <source>Display Unit</source>
        <translation>Unité affichée</translation>
    </message>
    <message>
        <source>Default Unit</source>
        <translation>Unité par défaut</translation>
    </message>
    <message>
        <source>Default Translucent Unit</source>
        <translation>Unité translucide par défaut</translation>
    </message>
    <message>
        <source>Default Opaque Unit</source>
        <translation>Unité opaque par défaut</translation>
    </message>
    <message>
        <source>Update All Graphics Pipe</source>
        <translation>Mettre à jour tous les pipelines graphiques</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limiteur</translation>
    </message>
    <message>
        <source>FrontToBack sorted</source>
        <translation>Trié de l&apos;avant vers l&apos;arrière</translation>
    </message>
    <message>
        <source>Number of commands</source>
        <translation>Nombre de commandes</translation>
    </message>
    <message>
        <source>Number of triangles</source>
        <translation>Nombre de triangles</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
</context>
<context>
    <name>PerfCounterEditor</name>
    <message>
        <source>Performances Counters Editor</source>
        <translation>Éditeur des compteurs de performances</translation>
    </message>
    <message>
        <source>START</source>
        <translation>DÉMARRER</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>ARRÊTER</translation>
    </message>
    <message>
        <source>remet à zéro les valeurs</source>
        <translation>remet à zéro les valeurs</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Remettre à zéro</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Refresh Fréquency (ms)</source>
        <translation>Fréquence de rafraîchissement (ms)</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Afficher :</translation>
    </message>
    <message>
        <source>local %</source>
        <translation>% local</translation>
    </message>
    <message>
        <source>global %</source>
        <translation>% global</translation>
    </message>
    <message>
        <source>values</source>
        <translation>valeurs</translation>
    </message>
    <message>
        <source>Sorting</source>
        <translation>Tri</translation>
    </message>
    <message>
        <source>efface l'arbre</source>
        <translation>efface l'arbre</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Sauvegarde les performances au format XML</source>
        <translation>Sauvegarde les performances au format XML</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Enregistrer...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Enregistrer le journal des compteurs de performances</translation>
    </message>
    <message>
        <source>Save Performances counters</source>
        <translation>Enregistrer les compteurs de performances</translation>
    </message>
    <message>
        <source>Xml file (*.xml)</source>
        <translation>Fichier XML (*.xml)</translation>
    </message>
    <message>
        <source>The performance report cannot be written to %1.</source>
        <translation>Le rapport de performances ne peut pas être écrit dans %1.</translation>
    </message>
</context>
<context>
    <name>PerfCountersTreeWidget</name>
    <message>
        <source>Perfs counters treeview</source>
        <translation>Arbre des compteurs de performances</translation>
    </message>
    <message>
        <source>Perf Counters</source>
        <translation>Compteurs</translation>
    </message>
    <message>
        <source>Called</source>
        <translation>Appels</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Dernier</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Pic</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
</context>
<context>
    <name>SavePerfDialog</name>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Enregistrer le journal des compteurs de performances</translation>
    </message>
    <message>
        <source>Session Name :</source>
        <translation>Nom de la session :</translation>
    </message>
    <message>
        <source>File Name :</source>
        <translation>Nom du fichier :</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>OvQLuaDebuggerEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Pas à pas</translation>
    </message>
</context>
</TS>
