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
</TS>
